// Os títulos das 16 secções de uma ficha de dados de segurança, como as fichas
// em português os escrevem: a matéria das fichas que os testes e as medições
// montam para a divisão em secções.
#pragma once

namespace kaldro::teste {

// O título da secção n está em kTitulosSeccoes[n - 1].
inline constexpr const char* kTitulosSeccoes[16] = {
    "Identificação da substância/mistura e da sociedade/empresa",
    "Identificação dos perigos",
    "Composição/informação sobre os componentes",
    "Primeiros socorros",
    "Medidas de combate a incêndios",
    "Medidas em caso de fuga acidental",
    "Manuseamento e armazenagem",
    "Controlo da exposição/proteção individual",
    "Propriedades físicas e químicas",
    "Estabilidade e reatividade",
    "Informação toxicológica",
    "Informação ecológica",
    "Considerações relativas à eliminação",
    "Informações relativas ao transporte",
    "Informação sobre regulamentação",
    "Outras informações",
};

}  // namespace kaldro::teste
