#include "avaliacao/inventario.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "avaliacao/correcoes.h"
#include "avaliacao/itens.h"
#include "comum/datas.h"
#include "comum/recursos.h"
#include "comum/texto.h"
#include "historico/arquivo.h"

namespace kaldro::avaliacao {

namespace {

using xlsxw::Celula;
using xlsxw::Folha;
using xlsxw::LinhaFolha;
using xlsxw::Vazia;

constexpr std::string_view kSeparadorBarra = " | ";
constexpr std::int64_t kLogoLargPx = 250;
constexpr std::int64_t kLogoAltPx = 41;
constexpr std::int64_t kLinhasDoLogo = 3;
// Colunas "Excede inferior" e "Excede superior" do Inventário (a contar de 0).
constexpr std::int64_t kColunaExcedeInf = 8;
constexpr std::int64_t kColunaExcedeSup = 9;
// Abaixo disto a letra impressa já não se lê; a tabela passa a duas páginas de
// largura, com o produto repetido à esquerda de cada uma.
constexpr int kEscalaMinimaInventario = 60;

// "Sim" nas colunas de excedência salta à vista; "Não" lê-se como conforme.
void RealcarSimNao(xlsxw::Apresentacao& f, std::initializer_list<std::int64_t> colunas) {
  for (std::int64_t c : colunas) {
    f.Realces.push_back({c, "Sim", xlsxw::Realce::Alerta});
    f.Realces.push_back({c, "Não", xlsxw::Realce::Conforme});
  }
}

// A linha que vai ser acrescentada a seguir (a contar de 1).
std::int64_t Proxima(const Folha& folha) {
  return static_cast<std::int64_t>(folha.Linhas.size()) + 1;
}

Celula Texto(std::string s) { return Celula{std::move(s)}; }
Celula Texto(std::string_view s) { return Celula{std::string(s)}; }
Celula Texto(const char* s) { return Celula{std::string(s)}; }

// Uma linha com estas células, movidas: uma lista {…} copiaria cada texto.
template <typename... C>
LinhaFolha Celulas(C&&... celulas) {
  LinhaFolha linha;
  linha.reserve(sizeof...(celulas));
  (linha.emplace_back(std::forward<C>(celulas)), ...);
  return linha;
}

Celula SimNao(bool b) { return Texto(b ? "Sim" : "Não"); }

Celula FloatOuVazio(const std::optional<double>& x) { return x ? Celula{*x} : Celula{Vazia{}}; }

LinhaFolha Cabecalho(std::initializer_list<std::string_view> titulos) {
  LinhaFolha linha;
  for (std::string_view t : titulos) {
    linha.push_back(Texto(t));
  }
  return linha;
}

// Na lista dos documentos, um PDF que não se leu é mais um documento que não é FDS.
fds::TipoDeDocumento TipoNaLista(fds::TipoDeDocumento tipo) {
  return tipo == fds::TipoDeDocumento::kDesconhecido ? fds::TipoDeDocumento::kOutro : tipo;
}

bool EntraNoInventario(const Produto& p) {
  return p.Classificacao.EhSeveso && p.Extracao.TipoDocumento != fds::TipoDeDocumento::kOutro;
}

std::string CategoriasAtivas(const Produto& p) {
  std::vector<std::string> codigos;
  for (const auto& a : p.Classificacao.Atribuicoes) {
    if (a.Ativa) {
      codigos.push_back(a.Codigo);
    }
  }
  return Juntar(codigos, ", ");
}

std::string MotivosAtivos(const Produto& p) {
  std::vector<std::string> motivos;
  for (const auto& a : p.Classificacao.Atribuicoes) {
    if (a.Ativa) {
      motivos.push_back(a.Codigo + ": " + a.Motivo);
    }
  }
  return Juntar(motivos, kSeparadorBarra);
}

std::string EntradasParte2Ativas(const Produto& p) {
  std::vector<std::string> entradas;
  for (const auto& c : p.Classificacao.Parte2) {
    if (c.Ativa) {
      entradas.push_back(c.Numero + " — " + c.Nome + " (" + c.Motivo + ")");
    }
  }
  return Juntar(entradas, kSeparadorBarra);
}

// "Sim", ou "Não — " e a razão: uma linha fora do cálculo mostra 0 t e "Não"
// nas excedências, e sem a razão pareceria um produto que não chega ao limiar.
Celula ContaNoCalculo(const ProdutoCalculado& calculado) {
  auto razao = RazaoDeNaoContar(calculado);
  return Texto(razao ? "Não — " + *razao : std::string("Sim"));
}

// A quantidade e a unidade do produto como o Inventário as mostra: as escritas,
// ou, num produto repartido, o total dos locais em toneladas e quantos são
// (o pormenor está na folha dos locais). Fora do cálculo, um produto repartido
// não tem toneladas calculadas: fica a quantidade em branco.
std::pair<Celula, Celula> QuantidadeEUnidade(const ProdutoCalculado& calculado) {
  const Produto& p = *calculado.Linha;
  if (!ContaPorLocais(p)) {
    return {Celula{p.Quantidade}, Texto(p.Unidade)};
  }
  const std::string unidade =
      "ton (" + std::to_string(p.Locais.size()) + " locais, folha «Locais»)";
  if (!calculado.Item) {
    return {Celula{Vazia{}}, Texto(unidade)};
  }
  return {Celula{QuantidadeTotalTon(calculado)}, Texto(unidade)};
}

// Os tipos de armazenagem de um produto repartido, cada um uma vez, pela ordem
// dos locais; o do produto nos outros.
std::string TiposDeArmazenagem(const Produto& p) {
  if (!ContaPorLocais(p)) {
    return p.TipoArmazenagem;
  }
  std::vector<std::string> tipos;
  for (const LocalArmazenagem& l : p.Locais) {
    const std::string tipo(Aparar(l.TipoArmazenagem));
    if (!tipo.empty() && std::find(tipos.begin(), tipos.end(), tipo) == tipos.end()) {
      tipos.push_back(tipo);
    }
  }
  return Juntar(tipos, kSeparadorBarra);
}

LinhaFolha LinhaInventario(const ProdutoCalculado& calculado) {
  const Produto& p = *calculado.Linha;
  const classify::ItemResultado vazio;
  const classify::ItemResultado& i = calculado.Item ? calculado.Item->Resultado : vazio;
  auto [quantidade, unidade] = QuantidadeEUnidade(calculado);
  // A ordem dos títulos de FolhaInventario. Os valores da ficha são os corrigidos, quando o
  // foram; a última coluna diz quais, com o valor lido.
  return Celulas(
      Texto(p.Extracao.NomeComercial), Texto(CategoriasAtivas(p)), Texto(EntradasParte2Ativas(p)),
      std::move(quantidade), std::move(unidade), Celula{i.QuantidadeTon}, Celula{i.QInfAplicavel},
      Celula{i.QSupAplicavel}, SimNao(i.ExcedeInf), SimNao(i.ExcedeSup), ContaNoCalculo(calculado),
      Texto(p.Extracao.CASProduto), Texto(p.Extracao.Ficheiro), Texto(p.Extracao.EstadoFisico),
      Texto(TiposDeArmazenagem(p)), Texto(Juntar(p.Extracao.FrasesH, ", ")),
      Texto(Juntar(p.Extracao.ClassesPerigo, ", ")), Texto(MotivosAtivos(p)),
      FloatOuVazio(p.Extracao.PontoEbulicao), FloatOuVazio(p.Extracao.PontoInflamacao),
      FloatOuVazio(DensidadeEfetiva(p)), Texto(p.Extracao.MencaoSeveso), Texto(p.Notas),
      Texto(Juntar(p.Extracao.Avisos, kSeparadorBarra)),
      Texto(Juntar(DescreverCorrecoes(p), kSeparadorBarra)));
}

double Fracao(const std::map<std::string, double>& fracoes, const std::string& grupo) {
  auto it = fracoes.find(grupo);
  return it == fracoes.end() ? 0.0 : it->second;
}

// Uma linha com a primeira célula vazia e o texto na segunda (listas do Resumo).
LinhaFolha Recuada(std::string_view texto) { return {Vazia{}, Texto(texto)}; }

// As obrigações por grupo; o nome de cada grupo a negrito.
void AcrescentarObrigacoes(Folha& folha, xlsxw::Apresentacao& f,
                           const std::vector<classify::Obrigacao>& obrigacoes) {
  auto& linhas = folha.Linhas;
  std::string grupo_anterior;
  for (const classify::Obrigacao& o : obrigacoes) {
    if (o.Grupo != grupo_anterior) {
      f.LinhasTitulo.push_back(Proxima(folha));
      linhas.push_back({Texto(o.Grupo)});
      grupo_anterior = o.Grupo;
    }
    linhas.push_back(Recuada(o.Texto));
  }
}

LinhaFolha LinhaDetalhe(const classify::ItemResultado& i) {
  return Celulas(Texto(i.Nome), Celula{i.QuantidadeTon}, Texto(i.Origem), Celula{i.QInfAplicavel},
                 Celula{i.QSupAplicavel}, SimNao(i.ExcedeInf), SimNao(i.ExcedeSup),
                 Celula{Fracao(i.FracoesInf, "H")}, Celula{Fracao(i.FracoesInf, "P")},
                 Celula{Fracao(i.FracoesInf, "E")}, Celula{Fracao(i.FracoesSup, "H")},
                 Celula{Fracao(i.FracoesSup, "P")}, Celula{Fracao(i.FracoesSup, "E")},
                 SimNao(i.Regra2pc), Texto(Juntar(i.Avisos, kSeparadorBarra)));
}

// Letras maiúsculas iniciais e o resto de uma ponta do intervalo, já descida;
// nullopt quando o resto não é um inteiro.
std::optional<std::string> DescerPonta(std::string_view ponta, std::int64_t n) {
  std::size_t k = 0;
  while (k < ponta.size() && ponta[k] >= 'A' && ponta[k] <= 'Z') {
    ++k;
  }
  std::string_view resto = ponta.substr(k);
  // Um sinal inicial é aceite como parte do inteiro; from_chars não lê "+".
  std::string_view digitos = resto;
  if (!digitos.empty() && digitos.front() == '+') {
    digitos.remove_prefix(1);
    if (!digitos.empty() && digitos.front() == '-') {
      return std::nullopt;
    }
  }
  std::int64_t linha = 0;
  auto [fim, ec] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), linha);
  if (digitos.empty() || ec != std::errc() || fim != digitos.data() + digitos.size()) {
    return std::nullopt;
  }
  std::int64_t descida = 0;
  if (__builtin_add_overflow(linha, n, &descida)) {
    return std::nullopt;
  }
  return std::string(ponta.substr(0, k)) + std::to_string(descida);
}

}  // namespace

std::string DeslocaRef(std::string_view ref, std::int64_t n) {
  std::size_t dois_pontos = ref.find(':');
  if (dois_pontos == std::string_view::npos ||
      ref.find(':', dois_pontos + 1) != std::string_view::npos) {
    return std::string(ref);
  }
  std::string_view inicio = ref.substr(0, dois_pontos);
  std::string_view fim = ref.substr(dois_pontos + 1);
  return DescerPonta(inicio, n).value_or(std::string(inicio)) + ":" +
         DescerPonta(fim, n).value_or(std::string(fim));
}

Folha FolhaInventario(const AvaliacaoCalculada& avaliacao, std::string_view email) {
  Folha folha;
  folha.Nome = "Inventário";
  // O que decide o nível à frente (produto, categorias, quantidades, limiares,
  // se conta): impresso, é a primeira página de largura; o que o justifica
  // vem nas seguintes.
  folha.Linhas.push_back(Cabecalho({
      "Produto",
      "Categorias Seveso",
      "Entrada parte 2",
      "Quantidade",
      "Unidade",
      "Quantidade (ton)",
      "Q limiar inferior (t)",
      "Q limiar superior (t)",
      "Excede inferior",
      "Excede superior",
      "Conta no cálculo",
      "CAS",
      "Ficheiro",
      "Estado físico",
      "Tipo de armazenagem",
      "Frases H (secção 2)",
      "Classes de perigo",
      "Motivo da classificação",
      "Ponto ebulição (°C)",
      "Ponto inflamação (°C)",
      "Densidade (g/cm³)",
      "Menção Seveso (secção 15)",
      "Notas/justificação",
      "Avisos",
      "Correções à leitura",
  }));
  for (const ProdutoCalculado& p : avaliacao.Produtos) {
    if (!EntraNoInventario(*p.Linha)) {
      continue;
    }
    // Cada linha mostra os números do item feito da sua própria ficha: uma
    // ficha excluída mostra zeros e "Não", mesmo que outra com o mesmo nome
    // comercial ou de ficheiro tenha entrado.
    folha.Linhas.push_back(LinhaInventario(p));
  }
  folha.Linhas.push_back({});
  folha.Linhas.push_back({Texto(kGeradoPor)});
  folha.Linhas.push_back({Texto("Saber mais informações: " + std::string(email))});
  xlsxw::Apresentacao f{.LinhasCabecalho = {1},
                        .LinhasFixas = 1,
                        .LarguraMaxima = 24,
                        .Paisagem = true,
                        .EscalaMinima = kEscalaMinimaInventario,
                        .ColunasRepetidas = 1};
  RealcarSimNao(f, {kColunaExcedeInf, kColunaExcedeSup});
  folha.Formato = std::move(f);
  return folha;
}

Folha FolhaResumo(const AvaliacaoCalculada& avaliacao, std::string_view email,
                  std::string_view data_hora, const Identificacao& estabelecimento) {
  Folha folha;
  folha.Nome = "Resumo";
  xlsxw::Apresentacao f{.LarguraMaxima = 60, .Paisagem = true};
  auto& l = folha.Linhas;
  auto titulo = [&](LinhaFolha linha) {
    f.LinhasTitulo.push_back(Proxima(folha));
    l.push_back(std::move(linha));
  };
  auto cabecalho = [&](LinhaFolha linha) {
    f.LinhasCabecalho.push_back(Proxima(folha));
    l.push_back(std::move(linha));
  };
  titulo({Texto("KALDRO — Avaliação de abrangência — DL 150/2015 (Seveso III)")});
  l.push_back({Texto("Data"), Texto(data_hora)});
  l.push_back({Texto("Saber mais informações"), Texto(email)});
  l.push_back({});
  // Impresso e arquivado, o resumo tem de dizer de que estabelecimento é; um
  // campo por preencher fica em branco, como nos outros documentos.
  titulo({Texto("Estabelecimento")});
  const std::pair<std::string_view, const std::string*> campos[] = {
      {"Designação", &estabelecimento.Nome},
      {"Operador", &estabelecimento.Operador},
      {"NIPC", &estabelecimento.NIPC},
      {"Morada", &estabelecimento.Morada},
      {"Concelho", &estabelecimento.Concelho},
      {"Pessoa de contacto", &estabelecimento.Contacto},
      {"Correio eletrónico", &estabelecimento.Email},
      {"Telefone", &estabelecimento.Telefone},
  };
  for (const auto& [rotulo, valor] : campos) {
    l.push_back({Texto(rotulo), Texto(*valor)});
  }
  l.push_back({});
  titulo({Texto("NÍVEL DE ENQUADRAMENTO"), Texto(avaliacao.Nivel)});
  if (avaliacao.Incompleta) {
    // O nível de cima é um mínimo: dizê-lo logo abaixo, antes de qualquer número.
    titulo({Texto(TituloIncompleta(avaliacao))});
    l.push_back(Recuada(TextoIncompleta(avaliacao)));
  }
  l.push_back({});

  titulo({Texto("Motivos")});
  if (avaliacao.Motivos.empty()) {
    l.push_back(Recuada("Nenhum limiar excedido e regra da adição < 1 em todos os grupos."));
  }
  for (const std::string& motivo : avaliacao.Motivos) {
    l.push_back(Recuada(motivo));
  }
  l.push_back({});

  titulo({Texto("Regra da adição (nota 4 do Anexo I)")});
  cabecalho(Cabecalho({"Grupo de perigo", "Σ q/Q (limiar inferior)", "Σ q/Q (limiar superior)",
                       "Abrangido se ≥ 1"}));
  for (const classify::SomaGrupo& soma : avaliacao.Somas) {
    l.push_back({Texto(soma.Grupo), Celula{soma.Inf}, Celula{soma.Sup},
                 SimNao(soma.Inf >= 1 || soma.Sup >= 1)});
  }
  l.push_back({});

  titulo({Texto("Excedências diretas")});
  l.push_back({Texto("Limiar superior"), Texto(Juntar(avaliacao.DiretosSup, ", "))});
  l.push_back({Texto("Limiar inferior"), Texto(Juntar(avaliacao.DiretosInf, ", "))});
  l.push_back({});

  titulo({Texto("Obrigações do operador")});
  AcrescentarObrigacoes(folha, f, avaliacao.Obrigacoes);
  l.push_back({});

  titulo({Texto("Notas")});
  for (const std::string& nota : avaliacao.NotasDoCalculo) {
    l.push_back(Recuada(nota));
  }
  l.push_back({});

  titulo({Texto("Detalhe por produto")});
  cabecalho(Cabecalho({"Produto", "Quantidade (t)", "Origem dos limiares", "Q inf (t)", "Q sup (t)",
                       "Excede inf", "Excede sup", "q/Qinf H", "q/Qinf P", "q/Qinf E", "q/Qsup H",
                       "q/Qsup P", "q/Qsup E", "≤2% do limiar (nota 3)", "Avisos"}));
  for (const ProdutoCalculado& p : avaliacao.Produtos) {
    if (p.Item) {
      l.push_back(LinhaDetalhe(p.Item->Resultado));
    }
  }
  // "Abrangido se ≥ 1" (regra da adição) e "Excede inf/sup" (detalhe).
  RealcarSimNao(f, {3, 5, 6});
  folha.Formato = std::move(f);
  return folha;
}

namespace {

// As linhas dos locais de um produto. Com um só local, a quantidade é a do
// produto; com vários, a de cada local, e o que a avaliação decidiu dele.
void AcrescentarLocais(const ProdutoCalculado& calculado, std::vector<LinhaFolha>& linhas) {
  const Produto& p = *calculado.Linha;
  const bool repartido = ContaPorLocais(p);
  const std::vector<classify::LocalResultado>* decididos =
      calculado.Item ? &calculado.Item->Resultado.Locais : nullptr;
  for (std::size_t k = 0; k < p.Locais.size(); ++k) {
    const LocalArmazenagem& l = p.Locais[k];
    const classify::LocalResultado* d =
        decididos && k < decididos->size() ? &(*decididos)[k] : nullptr;
    Celula quantidade = repartido ? FloatOuVazio(l.Quantidade) : Celula{p.Quantidade};
    Celula toneladas = Celula{Vazia{}};
    Celula regra = Celula{Vazia{}};
    if (d) {
      toneladas = Celula{d->QuantidadeTon};
      regra = SimNao(d->Regra2pc);
    } else if (!repartido && calculado.Item) {
      toneladas = Celula{calculado.Item->Resultado.QuantidadeTon};
      regra = SimNao(calculado.Item->Resultado.Regra2pc);
    }
    const bool pediu = repartido ? l.Excluir2pc : p.ExcluirNota3;
    std::string exclusao = "Não";
    if (pediu && !calculado.Item) {
      exclusao = "Pedida (produto fora do cálculo)";
    } else if (pediu) {
      const bool excluido = d ? d->Excluido : calculado.Item->Resultado.Regra2pc;
      exclusao = excluido ? "Sim" : "Pedida, mas acima dos 2 %";
    }
    linhas.push_back(Celulas(
        Texto(p.Extracao.NomeComercial), Texto(NomeDoLocal(l, k + 1)),
        Texto(repartido ? l.TipoArmazenagem : p.TipoArmazenagem), std::move(quantidade),
        Texto(repartido ? UnidadeDoLocal(p, l) : p.Unidade), std::move(toneladas), std::move(regra),
        Texto(std::move(exclusao)), Texto(repartido ? l.Justificacao : (pediu ? p.Notas : "")),
        Texto(p.Extracao.Ficheiro)));
  }
}

}  // namespace

std::optional<Folha> FolhaLocais(const AvaliacaoCalculada& avaliacao) {
  Folha folha;
  folha.Nome = "Locais";
  folha.Linhas.push_back(Cabecalho({"Produto", "Local", "Tipo de armazenagem", "Quantidade",
                                    "Unidade", "Quantidade (ton)", "≤2% do limiar (nota 3)",
                                    "Excluído (nota 3)", "Justificação", "Ficheiro"}));
  for (const ProdutoCalculado& p : avaliacao.Produtos) {
    if (EntraNoInventario(*p.Linha)) {
      AcrescentarLocais(p, folha.Linhas);
    }
  }
  if (folha.Linhas.size() == 1) {
    return std::nullopt;
  }
  folha.AutoFiltro = xlsxw::RefTabela(static_cast<std::int64_t>(folha.Linhas.size()), 10);
  xlsxw::Apresentacao f{
      .LinhasCabecalho = {1}, .LinhasFixas = 1, .LarguraMaxima = 40, .Paisagem = true};
  f.Realces.push_back({7, "Sim", xlsxw::Realce::Alerta});
  folha.Formato = std::move(f);
  return folha;
}

Folha FolhaDocumentos(const std::vector<Produto>& produtos) {
  Folha folha;
  folha.Nome = "Documentos";
  folha.Linhas.push_back(
      Cabecalho({"Documento", "Tipo de documento", "Indícios", "Nome comercial (se FDS)",
                 "Data de revisão", "Versão", "Fornecedor"}));
  for (const Produto& p : produtos) {
    const fds::Extracao& e = p.Extracao;
    const bool ficha = e.TipoDocumento == fds::TipoDeDocumento::kFDS;
    auto se_ficha = [&](const std::string& v) { return ficha ? Texto(v) : Celula{Vazia{}}; };
    folha.Linhas.push_back(
        Celulas(Texto(e.Ficheiro), Texto(fds::TextoDoTipo(TipoNaLista(e.TipoDocumento))),
                Texto(e.TipoMotivo), se_ficha(e.NomeComercial), se_ficha(DataPT(e.DataRevisao)),
                se_ficha(e.Versao), se_ficha(e.Fornecedor)));
  }
  folha.AutoFiltro = xlsxw::RefTabela(static_cast<std::int64_t>(produtos.size()) + 1, 7);
  folha.Formato = xlsxw::Apresentacao{.LinhasCabecalho = {1}, .LinhasFixas = 1, .Paisagem = true};
  return folha;
}

std::optional<Folha> FolhaPedidos(const std::vector<PedidoAoFornecedor>& pedidos) {
  Folha folha;
  folha.Nome = "Pedidos de FDS";
  folha.Linhas.push_back(Cabecalho({"Fornecedor", "Documento", "Nome comercial", "Versão",
                                    "Data de revisão", "Porque pedir de novo"}));
  for (const PedidoAoFornecedor& pedido : pedidos) {
    for (const FichaAPedir& f : pedido.Fichas) {
      folha.Linhas.push_back(Celulas(
          Texto(pedido.Fornecedor.empty() ? "(não identificado na ficha)" : pedido.Fornecedor),
          Texto(f.Ficheiro), Texto(f.NomeComercial), Texto(f.Versao), Texto(DataPT(f.DataRevisao)),
          Texto(TextoDosMotivos(f.Motivos))));
    }
  }
  if (folha.Linhas.size() == 1) {
    return std::nullopt;
  }
  folha.AutoFiltro = xlsxw::RefTabela(static_cast<std::int64_t>(folha.Linhas.size()), 6);
  folha.Formato = xlsxw::Apresentacao{.LinhasCabecalho = {1}, .LinhasFixas = 1, .Paisagem = true};
  return folha;
}

Folha ComLogoExcel(Folha folha) {
  folha.Linhas.insert(folha.Linhas.begin(), kLinhasDoLogo, LinhaFolha{});
  folha.Logo = LogoExcel();
  folha.LogoLargPx = kLogoLargPx;
  folha.LogoAltPx = kLogoAltPx;
  if (!folha.AutoFiltro.empty()) {
    folha.AutoFiltro = DeslocaRef(folha.AutoFiltro, kLinhasDoLogo);
  }
  if (folha.Formato) {
    for (auto* linhas : {&folha.Formato->LinhasCabecalho, &folha.Formato->LinhasTitulo}) {
      for (std::int64_t& l : *linhas) {
        l += kLinhasDoLogo;
      }
    }
    // O logótipo fica à vista com o cabeçalho.
    if (folha.Formato->LinhasFixas > 0) {
      folha.Formato->LinhasFixas += kLinhasDoLogo;
    }
  }
  return folha;
}

namespace {

constexpr std::string_view kTituloAlteracoes = "Alterações desde a avaliação registada";
constexpr std::string_view kNomeAlteracoes = "Alterações";

}  // namespace

Folha FolhaAlteracoes(std::string_view registo, const historico::ResumoAvaliacao& resumo,
                      const historico::Comparacao& c) {
  Folha folha;
  folha.Nome = std::string(kNomeAlteracoes);
  xlsxw::Apresentacao f{.LarguraMaxima = 60, .Paisagem = true};
  auto& l = folha.Linhas;
  auto titulo = [&](LinhaFolha linha) {
    f.LinhasTitulo.push_back(Proxima(folha));
    l.push_back(std::move(linha));
  };
  auto cabecalho = [&](LinhaFolha linha) {
    f.LinhasCabecalho.push_back(Proxima(folha));
    l.push_back(std::move(linha));
  };
  titulo({Texto(kTituloAlteracoes)});
  l.push_back({Texto("Registo"), Texto(historico::RegistoRelativo(registo))});
  l.push_back({Texto("Data do registo"), Texto(DataISOPorExtenso(resumo.Data))});
  if (resumo.Incompleta) {
    l.push_back({Texto("Avaliação registada"), Texto("incompleta (o nível não era um veredicto)")});
  }
  l.push_back({Texto("Nota"), Texto(resumo.Nota)});
  l.push_back({});
  cabecalho(Cabecalho({"", "Avaliação registada", "Cálculo exportado"}));
  l.push_back({Texto("Nível"), Texto(c.NivelAntes), Texto(c.NivelAgora)});
  l.push_back({});

  titulo({Texto("Regra da adição (nota 4 do Anexo I)")});
  cabecalho(Cabecalho({"Grupo de perigo", "Σ q/Q inferior (registada)", "Σ q/Q inferior (agora)",
                       "Σ q/Q superior (registada)", "Σ q/Q superior (agora)"}));
  for (const historico::VariacaoSoma& s : c.Somas) {
    l.push_back({Texto(s.Grupo), Celula{s.InfAntes}, Celula{s.InfAgora}, Celula{s.SupAntes},
                 Celula{s.SupAgora}});
  }
  l.push_back({});

  titulo({Texto("Alterações")});
  if (c.Alteracoes.empty()) {
    l.push_back({Texto("Sem alterações desde a avaliação registada.")});
  } else {
    cabecalho(Cabecalho({"Pode pedir nova comunicação", "Tipo", "Alteração", "Porquê"}));
    // As que podem pedir uma nova comunicação primeiro, cada grupo pela sua ordem.
    for (bool marcadas : {true, false}) {
      for (const historico::Alteracao& a : c.Alteracoes) {
        if (a.PedeComunicacao == marcadas) {
          l.push_back({SimNao(marcadas), Texto(a.Tipo), Texto(a.Texto), Texto(a.Razao)});
        }
      }
    }
  }
  l.push_back({});
  l.push_back({Texto(
      "A comparação mostra o que os números mostram; decidir se é preciso uma nova comunicação à "
      "APA (artigo 14.º do DL 150/2015) cabe ao técnico.")});
  // Só o "Sim" se destaca: um "Não" aqui é informação, não conformidade.
  f.Realces.push_back({0, "Sim", xlsxw::Realce::Alerta});
  folha.Formato = std::move(f);
  return folha;
}

Folha FolhaAlteracoesIndisponivel(std::string_view mensagem) {
  Folha folha;
  folha.Nome = std::string(kNomeAlteracoes);
  folha.Linhas.push_back({Texto(kTituloAlteracoes)});
  folha.Linhas.push_back({Texto("Comparação não feita"), Texto(mensagem)});
  folha.Formato = xlsxw::Apresentacao{.LinhasTitulo = {1}, .LarguraMaxima = 80};
  return folha;
}

}  // namespace kaldro::avaliacao
