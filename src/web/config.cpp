// /api/config: a configuração que a página lê ao abrir.
#include "avaliacao/configuracao.h"
#include "comum/versao.h"
#include "web/handlers.h"
#include "web/respostas.h"

namespace kaldro::web {

void handleConfig(const Definicoes& d, const httplib::Request&, httplib::Response& res) {
  EscreverJSON(res, avaliacao::ConfiguracaoDaPagina(d.email_contacto,
                                                    d.pasta_aberta->Ler(d.pasta_default), kVersao));
}

}  // namespace kaldro::web
