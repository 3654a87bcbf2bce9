// A fixture dos testes com os programas externos reais (pdftotext, pdftoppm,
// tesseract) e os seus substitutos em script: cada teste corre com TMPDIR numa
// pasta própria e verifica no fim que não ficou nenhuma pasta kaldro-ocr-; e a
// ficha curta que esses testes desenham.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apoio/pasta_temporaria.h"

namespace kaldro::fds {

namespace fs = std::filesystem;

using Lista = std::vector<std::string>;

// Ficha curta de uma página, com letra grande o bastante para o OCR.
inline Lista LinhasFicha() {
  return {
      "FICHA DE DADOS DE SEGURANÇA",
      "de acordo com o Regulamento (CE) n.º 1907/2006 (REACH)",
      "",
      "SECÇÃO 1: Identificação da substância e da empresa",
      "Nome comercial: Acetona Técnica",
      "SECÇÃO 2: Identificação dos perigos",
      "Flam. Liq. 2 H225 Eye Irrit. 2 H319 STOT SE 3 H336",
      "SECÇÃO 3: Composição/informação sobre os componentes",
      "Acetona     N.º CAS 67-64-1     100 %",
      "SECÇÃO 4: Primeiros socorros",
      "Retirar a vítima para o ar fresco e manter em repouso.",
      "SECÇÃO 5: Medidas de combate a incêndios",
      "Utilizar espuma resistente ao álcool ou pó químico.",
      "SECÇÃO 6: Medidas em caso de fuga acidental",
      "Eliminar as fontes de ignição e conter o derrame.",
      "SECÇÃO 7: Manuseamento e armazenagem",
      "Armazenar em local fresco e bem ventilado.",
      "SECÇÃO 8: Controlo da exposição/proteção individual",
      "Usar luvas de proteção e óculos.",
      "SECÇÃO 9: Propriedades físicas e químicas",
      "Estado físico: Líquido",
      "Ponto de ebulição: 56 °C",
      "SECÇÃO 10: Estabilidade e reatividade",
      "Estável nas condições normais de armazenagem.",
      "SECÇÃO 11: Informação toxicológica",
      "Pode provocar sonolência ou vertigens.",
      "SECÇÃO 12: Informação ecológica",
      "Facilmente biodegradável.",
      "SECÇÃO 13: Considerações relativas à eliminação",
      "Eliminar de acordo com a legislação local.",
      "SECÇÃO 14: Informações relativas ao transporte",
      "UN 1090 Acetona, classe 3.",
      "SECÇÃO 15: Informação sobre regulamentação",
      "Decreto-Lei n.º 150/2015: categoria P5c",
      "SECÇÃO 16: Outras informações",
      "Revisão de janeiro de 2024.",
  };
}

inline std::string Juntar(const Lista& linhas) {
  std::string t;
  for (const auto& l : linhas) {
    t += l + "\n";
  }
  return t;
}

// As palavras de `texto` como as dá o "pdftotext -tsv": cada carácter com 5
// pontos de largura, cada linha 12 pontos abaixo da anterior, "\f" a mudar de página.
inline std::string TSVDeTexto(std::string_view texto) {
  std::string tsv =
      "level\tpage_num\tpar_num\tblock_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
  int pagina = 1;
  int linha = 0;
  std::size_t coluna = 0;
  std::string palavra;
  auto fechar = [&] {
    if (!palavra.empty()) {
      const std::size_t inicio = coluna - palavra.size();
      tsv += "5\t" + std::to_string(pagina) + "\t0\t0\t" + std::to_string(linha) + "\t0\t" +
             std::to_string(inicio * 5) + "\t" + std::to_string(20 + linha * 12) + "\t" +
             std::to_string(palavra.size() * 5) + "\t10\t100\t" + palavra + "\n";
      palavra.clear();
    }
  };
  tsv += "1\t1\t0\t0\t0\t0\t0\t0\t600\t800\t-1\t###PAGE###\n";
  for (char c : texto) {
    if (c == ' ' || c == '\n' || c == '\f') {
      fechar();
    }
    if (c == '\n') {
      ++linha;
      coluna = 0;
    } else if (c == '\f') {
      ++pagina;
      linha = 0;
      coluna = 0;
      tsv += "1\t" + std::to_string(pagina) + "\t0\t0\t0\t0\t0\t0\t600\t800\t-1\t###PAGE###\n";
    } else {
      ++coluna;
      if (c != ' ') {
        palavra += c;
      }
    }
  }
  fechar();
  return tsv;
}

inline void EscreverScript(const fs::path& caminho, const std::string& corpo) {
  std::ofstream(caminho) << "#!/bin/sh\n" << corpo << "\n";
  fs::permissions(caminho, fs::perms(0755));
}

class Ferramentas : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* nome : {"KALDRO_PDFTOTEXT", "KALDRO_TESSERACT", "PATH", "TMPDIR"}) {
      const char* v = std::getenv(nome);
      guardadas_.emplace_back(nome, v ? std::optional<std::string>(v) : std::nullopt);
    }
    tmp_ = pasta_ / "tmp";
    substitutos_ = pasta_ / "substitutos";
    fs::create_directories(tmp_);
    fs::create_directories(substitutos_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    ::unsetenv("KALDRO_PDFTOTEXT");
    ::unsetenv("KALDRO_TESSERACT");
  }

  void TearDown() override {
    for (const auto& entrada : fs::directory_iterator(tmp_)) {
      EXPECT_FALSE(entrada.path().filename().string().starts_with("kaldro-ocr-"))
          << "ficou " << entrada.path();
    }
    for (const auto& [nome, valor] : guardadas_) {
      if (valor) {
        ::setenv(nome.c_str(), valor->c_str(), 1);
      } else {
        ::unsetenv(nome.c_str());
      }
    }
  }

  // pdftotext substituto na pasta dos substitutos; o pdftoppm é então
  // procurado ao lado dele antes do PATH.
  void SubstituirPdftotext(const std::string& corpo) {
    EscreverScript(substitutos_ / "pdftotext", corpo);
    ::setenv("KALDRO_PDFTOTEXT", (substitutos_ / "pdftotext").c_str(), 1);
  }
  // pdftotext substituto que dá `texto` em palavras com posição (TSVDeTexto).
  void PdftotextComTexto(const std::string& texto) {
    const fs::path tsv = pasta_ / ("camada-" + std::to_string(++camadas_) + ".tsv");
    std::ofstream(tsv) << TSVDeTexto(texto);
    SubstituirPdftotext("/bin/cat '" + tsv.string() + "'");
  }
  void PdftotextReal() { SubstituirPdftotext("exec /usr/bin/pdftotext \"$@\""); }
  void SubstituirPdftoppm(const std::string& corpo) {
    EscreverScript(substitutos_ / "pdftoppm", corpo);
  }
  void PdftoppmReal() { SubstituirPdftoppm("exec /usr/bin/pdftoppm \"$@\""); }
  void SubstituirTesseract(const std::string& corpo) {
    EscreverScript(substitutos_ / "tesseract", corpo);
    ::setenv("KALDRO_TESSERACT", (substitutos_ / "tesseract").c_str(), 1);
  }
  bool Marcado(const std::string& nome) { return fs::exists(pasta_ / nome); }
  std::string Marca(const std::string& nome) { return "touch '" + (pasta_ / nome).string() + "'"; }

  teste::PastaTemporaria pasta_;
  int camadas_ = 0;
  fs::path tmp_;
  fs::path substitutos_;
  std::vector<std::pair<std::string, std::optional<std::string>>> guardadas_;
};

// O último argumento do pdftoppm é o prefixo das imagens.
inline constexpr const char* kUltimoArgumento = "for a; do ultimo=$a; done; ";

}  // namespace kaldro::fds
