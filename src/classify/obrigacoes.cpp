#include "classify/obrigacoes.h"

#include "classify/calculo.h"

namespace kaldro::classify {

namespace {

constexpr const char* kGerais = "Gerais (ambos os níveis)";
constexpr const char* kSuperior = "Específicas — nível superior";
constexpr const char* kInferior = "Específicas — nível inferior";

const std::vector<Obrigacao>& BlocoGeral() {
  static const std::vector<Obrigacao> bloco = {
      {"Comunicação à APA, I.P. da existência do estabelecimento e de qualquer alteração "
       "relevante — natureza/quantidade de substâncias, processos, encerramento (artigos 14.º "
       "e 15.º).",
       "comunicacao", kGerais},
      {"Avaliação da compatibilidade de localização e proposta de zonas de perigosidade "
       "(artigos 8.º, 9.º e 12.º).",
       "", kGerais},
      {"Implementar uma Política de Prevenção de Acidentes Graves — PPAG (artigo 16.º), "
       "através de um sistema de gestão de segurança proporcional aos perigos.",
       "ppag", kGerais},
      {"Estabelecimentos de efeito dominó: identificação e troca de informação/cooperação com "
       "estabelecimentos vizinhos (artigo 26.º).",
       "", kGerais},
      {"Disponibilizar informação ao público sobre segurança e comportamento em caso de "
       "acidente grave, nos termos legais — ex.: folheto na receção, sítio na internet (artigo "
       "30.º).",
       "", kGerais},
      {"Manter atualizado o inventário de substâncias perigosas presentes no estabelecimento.", "",
       kGerais},
      {"Assegurar a formação, informação e sensibilização dos trabalhadores (incluindo "
       "subcontratados).",
       "", kGerais},
      {"Obrigações em caso de acidente grave: informar APA/ANEPC/IGAMAOT/entidade licenciadora "
       "em 24 h e relatório em 10 dias (artigo 28.º).",
       "", kGerais},
  };
  return bloco;
}

const std::vector<Obrigacao>& BlocoSuperior() {
  static const std::vector<Obrigacao> bloco = {
      {"Envio das zonas de perigosidade até 1 ano após a entrada em vigor (estabelecimento "
       "existente) ou 18 meses a contar da data em que fica abrangido (outro estabelecimento) "
       "— artigo 12.º.",
       "", kSuperior},
      {"Implementar um Sistema de Gestão de Segurança (SGSPAG) completo para a prevenção de "
       "acidentes graves, assegurando explicitamente a PPAG (artigo 17.º e anexo III).",
       "", kSuperior},
      {"Elaborar o Relatório de Segurança (artigos 17.º a 19.º), demonstrando: identificação "
       "e análise de perigos; avaliação de cenários de acidente grave; medidas técnicas e "
       "organizativas de prevenção e mitigação; gestão da segurança e resposta a emergências. "
       "Sujeito a apreciação pela APA, I.P.",
       "rs", kSuperior},
      {"Garantir auditorias ao sistema de gestão de segurança, incluindo verificação por "
       "entidade qualificada (artigo 20.º).",
       "", kSuperior},
      {"Elaborar e implementar o plano de emergência interno detalhado (artigos 21.º e 22.º).",
       "pei", kSuperior},
      {"Fornecer à câmara municipal a informação necessária ao plano de emergência externo "
       "(artigos 21.º e 24.º).",
       "", kSuperior},
      {"Exercícios de aplicação dos planos de emergência e reavaliação sistemática dos riscos, "
       "incluindo efeitos de estabelecimentos vizinhos — efeito dominó (artigo 27.º).",
       "", kSuperior},
  };
  return bloco;
}

const std::vector<Obrigacao>& BlocoInferior() {
  static const std::vector<Obrigacao> bloco = {
      {"Envio das zonas de perigosidade até 2 anos após a entrada em vigor (estabelecimento "
       "existente) ou 18 meses a contar da data em que fica abrangido (outro estabelecimento) "
       "— artigo 12.º.",
       "", kInferior},
      {"Implementar um plano de emergência interno simplificado que assegure a aplicação "
       "efetiva da PPAG (artigos 21.º e 23.º).",
       "peis", kInferior},
      {"Rever e atualizar periodicamente a PPAG e o plano de emergência interno simplificado.", "",
       kInferior},
      {"Exercícios de simulação do plano de emergência interno simplificado, incluindo os "
       "planos que integram o efeito dominó (artigo 27.º).",
       "", kInferior},
  };
  return bloco;
}

Obrigacao LinhaAcidente() {
  return {
      "Enviar à APA, I.P. o relatório de acidente no prazo de 10 dias a contar da data do "
      "acidente grave — ou de incidente com interesse técnico para a prevenção — segundo o "
      "guia oficial da APA (alínea d) do n.º 1 do artigo 28.º).",
      "acidente", "Em caso de acidente grave (artigo 28.º)"};
}

}  // namespace

std::vector<Obrigacao> Obrigacoes(std::string_view nivel) {
  const bool superior = nivel == kNivelSuperior;
  if (!superior && nivel != kNivelInferior) {
    return {
        {"Estabelecimento não abrangido pelo regime de prevenção de acidentes graves (DL "
         "150/2015) com as quantidades indicadas. Reavaliar sempre que as quantidades "
         "máximas ou as substâncias presentes se alterem.",
         "", "Resultado"}};
  }
  std::vector<Obrigacao> lista = BlocoGeral();
  const std::vector<Obrigacao>& especificas = superior ? BlocoSuperior() : BlocoInferior();
  lista.insert(lista.end(), especificas.begin(), especificas.end());
  lista.push_back(LinhaAcidente());
  return lista;
}

void to_json(Json& j, const Obrigacao& v) {
  j = Json::object();
  j["texto"] = v.Texto;
  if (!v.Modelo.empty()) {
    j["modelo"] = v.Modelo;
  }
  j["grupo"] = v.Grupo;
}

}  // namespace kaldro::classify
