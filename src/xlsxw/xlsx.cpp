#include "xlsxw/xlsx.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "comum/ficheiros.h"
#include "comum/numeros.h"
#include "comum/texto.h"
#include "comum/zip.h"

namespace kaldro::xlsxw {

namespace {

constexpr std::string_view kDeclaracao =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr std::string_view kNsTipos = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view kNsRelacoes =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kNsPrincipal =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kNsR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kNsXdr =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr std::string_view kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";

constexpr std::int64_t kEmuPorPixel = 9525;
// 8 px de recuo a partir do canto de A1.
constexpr std::int64_t kRecuoEmu = 8 * kEmuPorPixel;

std::string Ns(std::string_view prefixo, std::string_view ns) {
  std::string s(" xmlns");
  if (!prefixo.empty()) {
    s += ':';
    s += prefixo;
  }
  s += "=\"";
  s += ns;
  s += '"';
  return s;
}

std::string Relacao(std::string_view id, std::string_view tipo, std::string_view alvo) {
  std::string s = "<Relationship Id=\"";
  s += id;
  s += "\" Type=\"";
  s += kNsR;
  s += '/';
  s += tipo;
  s += "\" Target=\"";
  s += alvo;
  s += "\"/>";
  return s;
}

std::string Relacoes(std::string_view conteudo) {
  std::string s(kDeclaracao);
  s += "<Relationships" + Ns("", kNsRelacoes) + ">";
  s += conteudo;
  s += "</Relationships>";
  return s;
}

std::string Numerado(std::string_view antes, std::size_t k, std::string_view depois) {
  std::string s(antes);
  s += std::to_string(k);
  s += depois;
  return s;
}

// Caracteres que passam tal como estão: ASCII imprimível sem os cinco especiais.
bool EhSimples(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '&' && c != '\'' && c != '<' && c != '>';
}

void AcrescentarEscapado(std::string& destino, std::string_view texto) {
  std::size_t i = 0;
  while (i < texto.size()) {
    // Troços ASCII simples vão de uma vez: é o caso comum e o que pesa na
    // exportação de inventários grandes.
    std::size_t inicio = i;
    while (i < texto.size() && EhSimples(static_cast<unsigned char>(texto[i]))) {
      ++i;
    }
    destino.append(texto, inicio, i - inicio);
    if (i >= texto.size()) {
      break;
    }
    const std::size_t antes = i;
    char32_t c = ProximoCodigo(texto, i);
    switch (c) {
      case '"':
        destino += "&quot;";
        break;
      case '&':
        destino += "&amp;";
        break;
      case '\'':
        destino += "&apos;";
        break;
      case '<':
        destino += "&lt;";
        break;
      case '>':
        destino += "&gt;";
        break;
      case '\t':
      case '\n':
      case '\r':
        destino += static_cast<char>(c);
        break;
      case 0xFFFD:
        destino += "\xEF\xBF\xBD";
        break;
      default:
        // Uma sequência válida copia-se tal como veio, sem a recodificar.
        if (c >= 0x20) {
          destino.append(texto, antes, i - antes);
        }
        break;
    }
  }
}

// `<c r="` + coluna + linha + `"`; a linha já vem em texto, feita uma vez por linha.
void AcrescentarReferencia(std::string& destino, std::string_view coluna, std::string_view linha) {
  destino.append("<c r=\"");
  destino.append(coluna);
  destino.append(linha);
  destino += '"';
}

void AcrescentarCelula(std::string& xml, const Celula& celula, std::string_view coluna,
                       std::string_view linha) {
  if (const auto* texto = std::get_if<std::string>(&celula)) {
    if (texto->empty()) {
      return;
    }
    AcrescentarReferencia(xml, coluna, linha);
    xml.append(R"( t="inlineStr"><is><t xml:space="preserve">)");
    AcrescentarEscapado(xml, *texto);
    xml.append("</t></is></c>");
  } else if (const auto* inteiro = std::get_if<std::int64_t>(&celula)) {
    AcrescentarReferencia(xml, coluna, linha);
    xml.append("><v>");
    xml.append(std::to_string(*inteiro));
    xml.append("</v></c>");
  } else if (const auto* real = std::get_if<double>(&celula)) {
    AcrescentarReferencia(xml, coluna, linha);
    if (std::isfinite(*real)) {
      xml.append("><v>");
      xml.append(FormatarCurto(*real));
      xml.append("</v></c>");
    } else {
      // Infinitos e NaN não têm forma numérica em SpreadsheetML; uma célula de
      // erro mostra o problema em vez de estragar o ficheiro.
      xml.append(R"( t="e"><v>#NUM!</v></c>)");
    }
  } else if (const auto* booleano = std::get_if<bool>(&celula)) {
    AcrescentarReferencia(xml, coluna, linha);
    xml.append(R"( t="b"><v>)");
    xml += *booleano ? '1' : '0';
    xml.append("</v></c>");
  }
}

// Tamanho aproximado da parte, para reservar a memória de uma vez.
std::size_t EstimarTamanho(const Folha& folha) {
  std::size_t n = 512;
  for (const LinhaFolha& linha : folha.Linhas) {
    n += 24;
    for (const Celula& celula : linha) {
      const auto* texto = std::get_if<std::string>(&celula);
      n += texto ? texto->size() + 72 : 32;
    }
  }
  return n;
}

std::string NomeDaFolha(const Folha& folha, std::size_t k) {
  return folha.Nome.empty() ? Numerado("Folha", k, "") : folha.Nome;
}

std::string_view BytesDoLogo(const Folha& folha) {
  return {reinterpret_cast<const char*>(folha.Logo.data()), folha.Logo.size()};
}

// Número de imagem (a contar de 1) do logótipo de cada folha, 0 sem logótipo,
// e os bytes de cada imagem distinta pela ordem em que aparecem.
struct Imagens {
  std::vector<std::size_t> numero_da_folha;
  std::vector<std::string_view> bytes;
};

Imagens NumerarImagens(std::span<const Folha> folhas) {
  Imagens imagens;
  for (const Folha& folha : folhas) {
    std::size_t numero = 0;
    if (!folha.Logo.empty()) {
      std::string_view bytes = BytesDoLogo(folha);
      for (std::size_t n = 0; n < imagens.bytes.size(); ++n) {
        if (imagens.bytes[n] == bytes) {
          numero = n + 1;
          break;
        }
      }
      if (numero == 0) {
        imagens.bytes.push_back(bytes);
        numero = imagens.bytes.size();
      }
    }
    imagens.numero_da_folha.push_back(numero);
  }
  return imagens;
}

std::string TiposDeConteudo(std::span<const Folha> folhas, bool ha_imagens) {
  std::string s(kDeclaracao);
  s += "<Types" + Ns("", kNsTipos) + ">";
  s += R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)";
  s += R"(<Default Extension="xml" ContentType="application/xml"/>)";
  if (ha_imagens) {
    s += R"(<Default Extension="png" ContentType="image/png"/>)";
  }
  s += R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    s += Numerado(R"(<Override PartName="/xl/worksheets/sheet)", k,
                  R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)");
    if (!folhas[k - 1].Logo.empty()) {
      s += Numerado(R"(<Override PartName="/xl/drawings/drawing)", k,
                    R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>)");
    }
  }
  s += "</Types>";
  return s;
}

// "A4:D11" → "$A$4:$D$11"; nullopt quando alguma ponta não é letras seguidas de algarismos.
std::optional<std::string> ReferenciaAbsoluta(std::string_view ref) {
  std::string absoluta;
  while (true) {
    std::size_t fim = std::min(ref.find(':'), ref.size());
    std::string_view ponta = ref.substr(0, fim);
    std::size_t letras = 0;
    while (letras < ponta.size() && ponta[letras] >= 'A' && ponta[letras] <= 'Z') {
      ++letras;
    }
    if (letras == 0 || letras == ponta.size() ||
        ponta.find_first_not_of("0123456789", letras) != std::string_view::npos) {
      return std::nullopt;
    }
    absoluta += '$';
    absoluta += ponta.substr(0, letras);
    absoluta += '$';
    absoluta += ponta.substr(letras);
    if (fim == ref.size()) {
      return absoluta;
    }
    absoluta += ':';
    ref.remove_prefix(fim + 1);
  }
}

// O nome _xlnm._FilterDatabase de cada folha com filtro automático. O Excel lê
// o filtro sem ele, mas o LibreOffice só monta os botões do filtro a partir
// deste nome; o Excel escreve-o sempre.
std::string NomesDefinidos(std::span<const Folha> folhas) {
  std::string nomes;
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    const Folha& folha = folhas[k - 1];
    auto ref = ReferenciaAbsoluta(folha.AutoFiltro);
    if (!ref) {
      continue;
    }
    std::string folha_citada = "'";
    for (char c : NomeDaFolha(folha, k)) {
      folha_citada += c;
      if (c == '\'') {
        folha_citada += c;
      }
    }
    folha_citada += "'!";
    nomes += Numerado(R"(<definedName name="_xlnm._FilterDatabase" localSheetId=")", k - 1,
                      R"(" hidden="1">)");
    AcrescentarEscapado(nomes, folha_citada + *ref);
    nomes += "</definedName>";
  }
  return nomes.empty() ? nomes : "<definedNames>" + nomes + "</definedNames>";
}

std::string Livro(std::span<const Folha> folhas) {
  std::string s(kDeclaracao);
  s += "<workbook" + Ns("", kNsPrincipal) + Ns("r", kNsR) + "><sheets>";
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    s += "<sheet name=\"";
    AcrescentarEscapado(s, NomeDaFolha(folhas[k - 1], k));
    s += Numerado("\" sheetId=\"", k, "");
    s += Numerado("\" r:id=\"rId", k, "\"/>");
  }
  s += "</sheets>";
  s += NomesDefinidos(folhas);
  s += "</workbook>";
  return s;
}

std::string RelacoesDoLivro(std::size_t n_folhas) {
  std::string conteudo;
  for (std::size_t k = 1; k <= n_folhas; ++k) {
    conteudo += Relacao(Numerado("rId", k, ""), "worksheet", Numerado("worksheets/sheet", k, ".xml"));
  }
  return Relacoes(conteudo);
}

}  // namespace

std::string NomeColuna(std::int64_t indice) {
  std::string letras;
  for (std::int64_t d = indice; d >= 0; d = d / 26 - 1) {
    letras.insert(letras.begin(), static_cast<char>('A' + d % 26));
  }
  return letras;
}

std::string RefTabela(std::int64_t linhas, std::int64_t colunas) {
  if (linhas < 1 || colunas < 1) {
    return "";
  }
  return "A1:" + NomeColuna(colunas - 1) + std::to_string(linhas);
}

std::string EscaparXML(std::string_view texto) {
  std::string s;
  s.reserve(texto.size());
  AcrescentarEscapado(s, texto);
  return s;
}

std::string FolhaXML(const Folha& folha) {
  std::string xml(kDeclaracao);
  xml += '\n';
  xml += "<worksheet" + Ns("", kNsPrincipal) + Ns("r", kNsR) + "><sheetData>";
  xml.reserve(EstimarTamanho(folha));
  // As letras de coluna repetem-se em todas as linhas: calculam-se uma vez.
  std::vector<std::string> colunas;
  for (std::size_t i = 0; i < folha.Linhas.size(); ++i) {
    const LinhaFolha& linha = folha.Linhas[i];
    while (colunas.size() < linha.size()) {
      colunas.push_back(NomeColuna(static_cast<std::int64_t>(colunas.size())));
    }
    const std::string numero = std::to_string(i + 1);
    xml.append("<row r=\"");
    xml.append(numero);
    xml.append("\">");
    for (std::size_t j = 0; j < linha.size(); ++j) {
      AcrescentarCelula(xml, linha[j], colunas[j], numero);
    }
    xml.append("</row>");
  }
  xml += "</sheetData>";
  if (!folha.AutoFiltro.empty()) {
    xml += "<autoFilter ref=\"";
    AcrescentarEscapado(xml, folha.AutoFiltro);
    xml += "\"/>";
  }
  if (!folha.Logo.empty()) {
    xml += R"(<drawing r:id="rIdLogo"/>)";
  }
  xml += "</worksheet>";
  return xml;
}

std::string DesenhoXML(const Folha& folha) {
  const std::string cx = std::to_string(folha.LogoLargPx * kEmuPorPixel);
  const std::string cy = std::to_string(folha.LogoAltPx * kEmuPorPixel);
  const std::string recuo = std::to_string(kRecuoEmu);
  std::string s(kDeclaracao);
  s += "<xdr:wsDr" + Ns("xdr", kNsXdr) + Ns("a", kNsA) + ">";
  s += "<xdr:oneCellAnchor>";
  s += "<xdr:from><xdr:col>0</xdr:col><xdr:colOff>" + recuo +
       "</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>" + recuo + "</xdr:rowOff></xdr:from>";
  s += "<xdr:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/>";
  s += "<xdr:pic>";
  s += R"(<xdr:nvPicPr><xdr:cNvPr id="1" name="Logo KALDRO"/><xdr:cNvPicPr/></xdr:nvPicPr>)";
  s += "<xdr:blipFill><a:blip" + Ns("r", kNsR) + " r:embed=\"rIdImg\"/>";
  s += "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill>";
  s += "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy +
       "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>";
  s += "</xdr:pic>";
  s += "<xdr:clientData/>";
  s += "</xdr:oneCellAnchor></xdr:wsDr>";
  return s;
}

std::expected<std::string, Erro> Empacotar(std::span<const Folha> folhas) {
  const Imagens imagens = NumerarImagens(folhas);
  EscritorZip zip;
  std::expected<void, Erro> r;
  auto acrescentar = [&](std::string nome, std::string conteudo) {
    if (r) {
      r = zip.Acrescentar(nome, std::move(conteudo));
    }
  };
  acrescentar("[Content_Types].xml", TiposDeConteudo(folhas, !imagens.bytes.empty()));
  acrescentar("_rels/.rels", Relacoes(Relacao("rId1", "officeDocument", "xl/workbook.xml")));
  acrescentar("xl/workbook.xml", Livro(folhas));
  acrescentar("xl/_rels/workbook.xml.rels", RelacoesDoLivro(folhas.size()));
  for (std::size_t k = 1; k <= folhas.size(); ++k) {
    const Folha& folha = folhas[k - 1];
    acrescentar(Numerado("xl/worksheets/sheet", k, ".xml"), FolhaXML(folha));
    if (folha.Logo.empty()) {
      continue;
    }
    acrescentar(Numerado("xl/worksheets/_rels/sheet", k, ".xml.rels"),
                Relacoes(Relacao("rIdLogo", "drawing", Numerado("../drawings/drawing", k, ".xml"))));
    acrescentar(Numerado("xl/drawings/drawing", k, ".xml"), DesenhoXML(folha));
    acrescentar(Numerado("xl/drawings/_rels/drawing", k, ".xml.rels"),
                Relacoes(Relacao("rIdImg", "image",
                                 Numerado("../media/image", imagens.numero_da_folha[k - 1], ".png"))));
  }
  for (std::size_t n = 1; n <= imagens.bytes.size(); ++n) {
    acrescentar(Numerado("xl/media/image", n, ".png"), std::string(imagens.bytes[n - 1]));
  }
  if (!r) {
    return std::unexpected(r.error());
  }
  return zip.Fechar();
}

std::expected<void, Erro> Escrever(const std::filesystem::path& caminho,
                                   std::span<const Folha> folhas) {
  auto pacote = Empacotar(folhas);
  if (!pacote) {
    return std::unexpected(pacote.error());
  }
  return EscreverFicheiroAtomico(caminho, *pacote);
}

}  // namespace kaldro::xlsxw
