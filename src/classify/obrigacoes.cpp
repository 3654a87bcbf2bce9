/*
 * Turns an establishment's level into the list of duties its operator must meet. The wording lives
 * in constant tables, one per block of the result; Obrigacoes picks the blocks that apply and
 * Acrescentar copies their lines, in table order, under the group title given with the block.
 * Nothing here changes between calls, so the result depends on the level text alone. The JSON
 * writer at the end emits one duty at a time from a table of fields.
 */
#include "classify/obrigacoes.h"

#include <span>

#include "classify/calculo.h"

namespace kaldro::classify {

namespace {

// Uma linha das listas; o grupo é o da lista em que está.
struct Linha {
  Dever id;
  // A view into a string literal, which lives as long as the program, so the tables own no memory;
  // Acrescentar makes the copy that the caller owns.
  std::string_view texto;
};

// Order here is the order in the result. Adjacent literals are joined with nothing between them,
// so each fragment that continues must end in a space.
constexpr Linha kLinhasGerais[] = {
    {Dever::kComunicacao,
     "Comunicação à APA, I.P. da existência do estabelecimento e de qualquer alteração "
     "relevante — natureza/quantidade de substâncias, processos, encerramento (artigos 14.º "
     "e 15.º)."},
    {Dever::kLocalizacao,
     "Avaliação da compatibilidade de localização e proposta de zonas de perigosidade "
     "(artigos 8.º, 9.º e 12.º)."},
    {Dever::kPPAG,
     "Implementar uma Política de Prevenção de Acidentes Graves — PPAG (artigo 16.º), "
     "através de um sistema de gestão de segurança proporcional aos perigos."},
    {Dever::kEfeitoDomino,
     "Estabelecimentos de efeito dominó: identificação e troca de informação/cooperação com "
     "estabelecimentos vizinhos (artigo 26.º)."},
    {Dever::kInformacaoAoPublico,
     "Disponibilizar informação ao público sobre segurança e comportamento em caso de "
     "acidente grave, nos termos legais — ex.: folheto na receção, sítio na internet (artigo "
     "30.º)."},
    {Dever::kInventario,
     "Manter atualizado o inventário de substâncias perigosas presentes no estabelecimento."},
    {Dever::kFormacao,
     "Assegurar a formação, informação e sensibilização dos trabalhadores (incluindo "
     "subcontratados)."},
    {Dever::kAvisoDeAcidente,
     "Obrigações em caso de acidente grave: informar APA/ANEPC/IGAMAOT/entidade licenciadora "
     "em 24 h e relatório em 10 dias (artigo 28.º)."},
};

// Zones and exercises also appear in the lower-level table, but with their own ids because the
// text differs: existing establishments have 1 year here and 2 years there.
constexpr Linha kLinhasSuperior[] = {
    {Dever::kZonasPerigosidadeSuperior,
     "Envio das zonas de perigosidade até 1 ano após a entrada em vigor (estabelecimento "
     "existente) ou 18 meses a contar da data em que fica abrangido (outro estabelecimento) "
     "— artigo 12.º."},
    {Dever::kSGSPAG,
     "Implementar um Sistema de Gestão de Segurança (SGSPAG) completo para a prevenção de "
     "acidentes graves, assegurando explicitamente a PPAG (artigo 17.º e anexo III)."},
    {Dever::kRelatorioSeguranca,
     "Elaborar o Relatório de Segurança (artigos 17.º a 19.º), demonstrando: identificação "
     "e análise de perigos; avaliação de cenários de acidente grave; medidas técnicas e "
     "organizativas de prevenção e mitigação; gestão da segurança e resposta a emergências. "
     "Sujeito a apreciação pela APA, I.P."},
    {Dever::kAuditorias,
     "Garantir auditorias ao sistema de gestão de segurança, incluindo verificação por "
     "entidade qualificada (artigo 20.º)."},
    {Dever::kPEI,
     "Elaborar e implementar o plano de emergência interno detalhado (artigos 21.º e 22.º)."},
    {Dever::kPlanoExterno,
     "Fornecer à câmara municipal a informação necessária ao plano de emergência externo "
     "(artigos 21.º e 24.º)."},
    {Dever::kExerciciosSuperior,
     "Exercícios de aplicação dos planos de emergência e reavaliação sistemática dos riscos, "
     "incluindo efeitos de estabelecimentos vizinhos — efeito dominó (artigo 27.º)."},
};

constexpr Linha kLinhasInferior[] = {
    {Dever::kZonasPerigosidadeInferior,
     "Envio das zonas de perigosidade até 2 anos após a entrada em vigor (estabelecimento "
     "existente) ou 18 meses a contar da data em que fica abrangido (outro estabelecimento) "
     "— artigo 12.º."},
    {Dever::kPEISimplificado,
     "Implementar um plano de emergência interno simplificado que assegure a aplicação "
     "efetiva da PPAG (artigos 21.º e 23.º)."},
    {Dever::kRevisaoPPAG,
     "Rever e atualizar periodicamente a PPAG e o plano de emergência interno simplificado."},
    {Dever::kExerciciosInferior,
     "Exercícios de simulação do plano de emergência interno simplificado, incluindo os "
     "planos que integram o efeito dominó (artigo 27.º)."},
};

// Kept apart from the general lines because it closes the list under its own title. The 10-day
// limit is also written in the kAvisoDeAcidente line, so a change to it must be made in both.
constexpr Linha kLinhaAcidente = {
    Dever::kRelatorioAcidente,
    "Enviar à APA, I.P. o relatório de acidente no prazo de 10 dias a contar da data do "
    "acidente grave — ou de incidente com interesse técnico para a prevenção — segundo o "
    "guia oficial da APA (alínea d) do n.º 1 do artigo 28.º)."};

constexpr Linha kLinhaNaoAbrangido = {
    Dever::kNaoAbrangido,
    "Estabelecimento não abrangido pelo regime de prevenção de acidentes graves (DL "
    "150/2015) com as quantidades indicadas. Reavaliar sempre que as quantidades "
    "máximas ou as substâncias presentes se alterem."};

// Appends without clearing, so successive calls build the list block by block. The span accepts
// tables of different lengths as well as a single line passed as a pointer and a count of 1.
// Modelo is not named in the initialiser and therefore stays empty.
void Acrescentar(std::vector<Obrigacao>& lista, std::span<const Linha> linhas,
                 std::string_view grupo) {
  for (const Linha& l : linhas) {
    lista.push_back({.Texto = std::string(l.texto), .Grupo = std::string(grupo), .Id = l.id});
  }
}

}  // namespace

std::vector<Obrigacao> Obrigacoes(std::string_view nivel) {
  std::vector<Obrigacao> lista;
  const bool superior = nivel == kNivelSuperior;
  // An empty or differently written level also ends here, giving a list of one line rather than an
  // error. With the current tables, the upper level gives 8 + 7 + 1 = 16 lines and the lower 8 + 4
  // + 1 = 13.
  if (!superior && nivel != kNivelInferior) {
    Acrescentar(lista, {&kLinhaNaoAbrangido, 1}, "Resultado");
    return lista;
  }
  Acrescentar(lista, kLinhasGerais, "Gerais (ambos os níveis)");
  if (superior) {
    Acrescentar(lista, kLinhasSuperior, "Específicas — nível superior");
  } else {
    Acrescentar(lista, kLinhasInferior, "Específicas — nível inferior");
  }
  Acrescentar(lista, {&kLinhaAcidente, 1}, "Em caso de acidente grave (artigo 28.º)");
  return lista;
}

namespace {

// Pairs each JSON key with its member, so a member can be renamed without changing the output. Id
// has no entry and so is not written: code that needs the Dever must read it from the struct.
constexpr std::tuple kCamposObrigacao{
    CampoJSON{"texto", &Obrigacao::Texto},
    CampoJSON{"modelo", &Obrigacao::Modelo, SemValor::kOmitir},
    CampoJSON{"grupo", &Obrigacao::Grupo},
};

}  // namespace

void to_json(Json& j, const Obrigacao& v) { EscreverCampos(j, v, kCamposObrigacao); }

}  // namespace kaldro::classify
