/*
 * Applies one change to the chosen lines of a product list, or puts back the values an earlier
 * edit returned, then writes the whole list as the folder's session. The change path checks the
 * request, then Alterar edits each line and hands back its previous values, which become the undo
 * record; the restore path copies such records into the lines. Both paths fill the same
 * EdicaoEmBloco and meet in the final VerificarProdutos, and nothing is written before that
 * passes.
 */
#include "avaliacao/edicao_em_bloco.h"

#include <algorithm>
#include <map>
#include <utility>

#include "anexo1/anexo1.h"
#include "avaliacao/sessao.h"
#include "comum/texto.h"

namespace kaldro::avaliacao {

namespace {

bool EhTipoDeArmazenagem(const std::string& tipo) {
  const std::vector<std::string>& tipos = anexo1::TiposArmazenagem();
  // An empty type is accepted beside the annex list, so a bulk edit can clear it.
  return tipo.empty() || std::find(tipos.begin(), tipos.end(), tipo) != tipos.end();
}

std::expected<void, Erro> VerificarAlteracao(const AlteracaoEmBloco& a) {
  if (!a.TipoArmazenagem && !a.Unidade && !a.Incluir && !a.Local) {
    return std::unexpected(Erro::Invalido("Edição em bloco sem nada para mudar."));
  }
  if (a.Unidade && !anexo1::UnidadePorNome(*a.Unidade)) {
    return std::unexpected(Erro::Invalido("Unidade desconhecida: «" + *a.Unidade + "»."));
  }
  if (a.TipoArmazenagem && !EhTipoDeArmazenagem(*a.TipoArmazenagem)) {
    return std::unexpected(
        Erro::Invalido("Tipo de armazenagem desconhecido: «" + *a.TipoArmazenagem + "»."));
  }
  if (a.Local && ContarCaracteres(*a.Local) > kMaximoNotas) {
    return std::unexpected(Erro::Invalido("Nome do local longo demais."));
  }
  return {};
}

// Muda a linha e devolve o que ela tinha nos membros mudados; nullopt quando
// já estava assim (não há nada a desfazer nela).
std::optional<ValoresAnteriores> Alterar(Produto& p, const AlteracaoEmBloco& a) {
  ValoresAnteriores antes{.Ficheiro = p.Extracao.Ficheiro};
  // A full copy, because the places can change by two routes: the type and unit of a divided
  // product, or the place name further down.
  const std::vector<LocalArmazenagem> locais_antes = p.Locais;
  bool mudou = false;
  const bool repartido = ContaPorLocais(p);
  if (a.TipoArmazenagem && p.TipoArmazenagem != *a.TipoArmazenagem) {
    antes.TipoArmazenagem = p.TipoArmazenagem;
    p.TipoArmazenagem = *a.TipoArmazenagem;
    mudou = true;
  }
  if (a.Unidade && p.Unidade != *a.Unidade) {
    antes.Unidade = p.Unidade;
    p.Unidade = *a.Unidade;
    mudou = true;
  }
  // Num produto repartido, o tipo e a unidade que contam são os de cada local.
  if (repartido) {
    // Runs even when the product-level value already matched: on a change to ton, a line already
    // in ton whose places are in kg still gets its places changed, and antes then carries only
    // Locais.
    for (LocalArmazenagem& l : p.Locais) {
      if (a.TipoArmazenagem) {
        l.TipoArmazenagem = *a.TipoArmazenagem;
      }
      if (a.Unidade) {
        l.Unidade = *a.Unidade;
      }
    }
  }
  if (a.Incluir && p.Incluir != *a.Incluir) {
    antes.Incluir = p.Incluir;
    p.Incluir = *a.Incluir;
    mudou = true;
  }
  if (a.Local && !repartido) {
    const std::string nome(Aparar(*a.Local));
    if (nome.empty()) {
      p.Locais.clear();
    } else if (p.Locais.empty()) {
      p.Locais.push_back({.Nome = nome});
    } else {
      // Only the name of the first place changes; its other members stay as they were.
      p.Locais[0].Nome = nome;
    }
  }
  // Compared through the JSON form: giving a place the name it already had leaves no undo entry.
  if (Json(p.Locais) != Json(locais_antes)) {
    antes.Locais = locais_antes;
    mudou = true;
  }
  return mudou ? std::optional(std::move(antes)) : std::nullopt;
}

void Repor(Produto& p, const ValoresAnteriores& v) {
  if (v.TipoArmazenagem) {
    p.TipoArmazenagem = *v.TipoArmazenagem;
  }
  if (v.Unidade) {
    p.Unidade = *v.Unidade;
  }
  if (v.Incluir) {
    p.Incluir = *v.Incluir;
  }
  // A present but empty list is a value too: it removes the place that the edit had added to a
  // line without one.
  if (v.Locais) {
    p.Locais = *v.Locais;
  }
}

std::string NomeDaLinha(const Produto& p) {
  return p.Extracao.NomeComercial.empty() ? p.Extracao.Ficheiro : p.Extracao.NomeComercial;
}

void AplicarAlteracao(const std::vector<std::string>& ficheiros, const AlteracaoEmBloco& a,
                      EdicaoEmBloco& r) {
  for (Produto& p : r.Produtos) {
    if (std::find(ficheiros.begin(), ficheiros.end(), p.Extracao.Ficheiro) == ficheiros.end()) {
      continue;
    }
    // There is no continue here: only the place is skipped, Alterar still applies the other
    // members, and the line can end up in both Ignorados and Alterados.
    if (a.Local && ContaPorLocais(p)) {
      r.Ignorados.push_back(NomeDaLinha(p) +
                            ": está em vários locais — o local muda-se na ficha, em cada um");
    }
    if (auto antes = Alterar(p, a)) {
      r.Alterados.push_back(p.Extracao.Ficheiro);
      r.Desfazer.push_back(std::move(*antes));
    }
  }
}

// Cada valor a repor vai para a primeira linha ainda por repor com o seu
// ficheiro: duas linhas do mesmo ficheiro repõem-se pela ordem em que mudaram.
void AplicarReposicao(const std::vector<ValoresAnteriores>& repor, EdicaoEmBloco& r) {
  std::map<std::string, std::size_t> usados;
  for (const ValoresAnteriores& v : repor) {
    std::size_t& saltar = usados[v.Ficheiro];
    std::size_t vistos = 0;
    for (Produto& p : r.Produtos) {
      // The file test comes first, so vistos counts only lines of this file. With saltar at 1 the
      // first such line is passed over (0 < 1) and the second is taken (1 < 1 is false).
      if (p.Extracao.Ficheiro != v.Ficheiro || vistos++ < saltar) {
        continue;
      }
      Repor(p, v);
      r.Alterados.push_back(v.Ficheiro);
      ++saltar;
      break;
    }
  }
}

}  // namespace

std::expected<EdicaoEmBloco, Erro> EditarEmBloco(PedidoEdicao pedido) {
  if (!pedido.Alteracao && pedido.Repor.empty()) {
    return std::unexpected(Erro::Invalido("Edição em bloco sem alteração nem valores a repor."));
  }
  EdicaoEmBloco r;
  r.Produtos = std::move(pedido.Produtos);
  // If both come, the change wins and Repor is not looked at.
  if (pedido.Alteracao) {
    if (auto valida = VerificarAlteracao(*pedido.Alteracao); !valida) {
      return std::unexpected(valida.error());
    }
    AplicarAlteracao(pedido.Ficheiros, *pedido.Alteracao, r);
  } else {
    AplicarReposicao(pedido.Repor, r);
  }
  // Outra unidade multiplica a mesma quantidade: 40 000 kg passados a ton são
  // 40 000 t, que podem passar do que qualquer estabelecimento tem.
  try {
    // Covers restored values too, which from_json reads without this check. On failure r is
    // dropped whole, so the edited list is neither returned nor saved.
    VerificarProdutos(r.Produtos);
  } catch (const ErroDeCampo& e) {
    return std::unexpected(
        Erro::Invalido(std::string("A edição em bloco não foi feita: ") + e.what()));
  }
  if (auto guardada = guardarSessao(pedido.Pasta, r.Produtos, FormaLista::kLista); !guardada) {
    r.AvisoSessao = AvisoSessaoNaoGuardada(guardada.error());
  }
  return r;
}

namespace {

constexpr std::tuple kCamposAlteracao{
    CampoJSON{"tipoArmazenagem", &AlteracaoEmBloco::TipoArmazenagem},
    CampoJSON{"unidade", &AlteracaoEmBloco::Unidade},
    CampoJSON{"incluir", &AlteracaoEmBloco::Incluir},
    CampoJSON{"local", &AlteracaoEmBloco::Local},
};

// kOmitir leaves out the members that the edit did not touch, so the record, once read back,
// restores only those that changed.
constexpr std::tuple kCamposAnteriores{
    CampoJSON{"ficheiro", &ValoresAnteriores::Ficheiro},
    CampoJSON{"tipoArmazenagem", &ValoresAnteriores::TipoArmazenagem, SemValor::kOmitir},
    CampoJSON{"unidade", &ValoresAnteriores::Unidade, SemValor::kOmitir},
    CampoJSON{"incluir", &ValoresAnteriores::Incluir, SemValor::kOmitir},
    CampoJSON{"locais", &ValoresAnteriores::Locais, SemValor::kOmitir},
};

}  // namespace

void from_json(const Json& j, AlteracaoEmBloco& a) { LerCampos(j, a, kCamposAlteracao); }

void to_json(Json& j, const ValoresAnteriores& v) { EscreverCampos(j, v, kCamposAnteriores); }
void from_json(const Json& j, ValoresAnteriores& v) {
  LimitarLista(j, "locais", kMaximoLocais);
  LerCampos(j, v, kCamposAnteriores);
}

void from_json(const Json& j, PedidoEdicao& p) {
  LerMembro(j, "pasta", p.Pasta);
  // The list sizes are limited before LerMembro converts the elements, so an oversized request is
  // refused without building its products.
  LimitarLista(j, "produtos", kMaximoProdutos);
  LimitarLista(j, "ficheiros", kMaximoProdutos);
  LimitarLista(j, "repor", kMaximoProdutos);
  LerMembro(j, "produtos", p.Produtos);
  VerificarProdutos(p.Produtos);
  LerMembro(j, "ficheiros", p.Ficheiros);
  LerMembro(j, "alteracao", p.Alteracao);
  LerMembro(j, "repor", p.Repor);
}

void to_json(Json& j, const EdicaoEmBloco& e) {
  j = Json::object();
  j["produtos"] = e.Produtos;
  j["alterados"] = e.Alterados;
  j["desfazer"] = e.Desfazer;
  j["ignorados"] = e.Ignorados;
  // The key exists only when saving failed; the edited lines go back either way.
  if (e.AvisoSessao) {
    j["avisoSessao"] = *e.AvisoSessao;
  }
}

}  // namespace kaldro::avaliacao
