// Alvo de fuzzing dos ficheiros JSON que ficam na pasta das FDS e que qualquer
// programa pode ter escrito: a sessão (kaldro_sessao.json), a identificação do
// estabelecimento (kaldro_estabelecimento.json) e um registo do histórico. O
// primeiro byte escolhe o ficheiro e o resto é o seu conteúdo, escrito numa
// pasta temporária e lido pelos leitores das rotas (a lista do histórico, que
// lê só o início, e a abertura do registo inteiro). Além dos sanitizadores
// (pilha esgotada, memória, comportamento indefinido), verifica o que as rotas
// pressupõem do que eles devolvem; uma violação aborta com a razão.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "avaliacao/estabelecimento.h"
#include "avaliacao/sessao.h"
#include "base/caminho.h"
#include "comum/identificacao.h"
#include "comum/json.h"
#include "comum/nomes_ficheiros.h"
#include "historico/arquivo.h"
#include "plataforma/ficheiros.h"

using namespace kaldro;

namespace {

void Exigir(bool condicao, const char* razao) {
  if (!condicao) {
    std::fprintf(stderr, "invariante violado: %s\n", razao);
    std::abort();
  }
}

// Uma pasta para toda a corrida: cada entrada substitui o ficheiro que usa.
const std::string& Pasta() {
  static const std::string pasta = [] {
    auto criada = plataforma::CriarPastaTemporaria("kaldro-fuzz-pasta-");
    Exigir(criada.has_value(), "pasta temporária");
    std::filesystem::create_directories(*criada / kPastaSaida / kPastaHistorico);
    return TextoDoCaminho(*criada);
  }();
  return pasta;
}

void Escrever(const std::filesystem::path& relativo, std::string_view conteudo) {
  Exigir(plataforma::EscreverFicheiroAtomico(Caminho(Caminho(Pasta()) / relativo), conteudo)
             .has_value(),
         "escrever o ficheiro");
}

// Uma sessão lida é uma lista de produtos que se volta a escrever e a ler igual.
void LerSessao(std::string_view conteudo) {
  Escrever(kFicheiroSessao, conteudo);
  auto produtos = avaliacao::carregarSessao(Pasta());
  if (!produtos) {
    Exigir(produtos.error().tipo == Erro::Tipo::kDanificado,
           "um ficheiro que existe não é uma sessão ausente");
    Exigir(!produtos.error().mensagem.empty(), "a razão de uma sessão danificada");
    return;
  }
  Json escrita = *produtos;
  Escrever(kFicheiroSessao, SerializarFicheiro(escrita));
  auto relidos = avaliacao::carregarSessao(Pasta());
  Exigir(relidos.has_value() && Json(*relidos) == escrita, "a sessão escrita relê-se igual");
}

// A identificação nunca traz um campo além do seu máximo, venha o ficheiro como vier.
void LerIdentificacao(std::string_view conteudo) {
  Escrever(kFicheiroEstabelecimento, conteudo);
  avaliacao::EstabelecimentoGuardado lido = avaliacao::LerEstabelecimento(Pasta());
  try {
    VerificarComprimentos(lido.identificacao);
  } catch (const ErroDeCampo&) {
    Exigir(false, "campo da identificação além do máximo");
  }
  // Guardar em branco por cima de um ficheiro danificado é sempre recusado.
  auto guardado = avaliacao::GuardarEstabelecimento(Pasta(), Identificacao{},
                                                    avaliacao::SobreDanificado::kSubstituir);
  Exigir(guardado.has_value() != lido.aviso.has_value(),
         "identificação em branco sobre um ficheiro danificado");
}

// A lista lê o resumo do início; a abertura lê tudo. Um registo que abre
// também se lista, e um que não se lista diz porquê.
void LerRegisto(std::string_view conteudo) {
  const std::string nome = "2000-01-01_000000.json";
  Escrever(std::filesystem::path(kPastaSaida) / kPastaHistorico / nome, conteudo);
  auto lista = historico::Listar(Pasta());
  Exigir(lista.has_value() && lista->size() == 1, "um registo na lista");
  const historico::EntradaLista& entrada = lista->front();
  Exigir(entrada.Resumo.has_value() != !entrada.Erro.empty(), "resumo ou erro, um dos dois");
  auto aberto = historico::Abrir(Pasta(), nome);
  if (aberto) {
    Exigir(entrada.Resumo.has_value(), "um registo que abre também se lista");
    Exigir(!aberto->Resumo.Data.empty(), "um registo aberto tem data");
  } else {
    Exigir(aberto.error().tipo == Erro::Tipo::kDanificado,
           "um registo que existe é danificado, não ausente");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) {
    return 0;
  }
  const std::string_view conteudo(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  switch (dados[0] % 3) {
    case 0: LerSessao(conteudo); break;
    case 1: LerIdentificacao(conteudo); break;
    default: LerRegisto(conteudo); break;
  }
  return 0;
}
