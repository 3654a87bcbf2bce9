#include "comum/zip.h"

#include <deque>
#include <optional>
#include <utility>

#include <zip.h>

namespace kaldro {

namespace {

// 1980-01-01 00:00 em formato MS-DOS: dia 1, mês 1, ano 0 (= 1980); hora 0.
constexpr zip_uint16_t kDataDOS = (1 << 5) | 1;
constexpr zip_uint16_t kHoraDOS = 0;

struct LibertarFonte {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using FonteZip = std::unique_ptr<zip_source_t, LibertarFonte>;

struct DescartarZip {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ArquivoZip = std::unique_ptr<zip_t, DescartarZip>;

Erro ErroLibzip(std::string_view contexto, zip_error_t* e) {
  return Erro(std::string(contexto) + ": " + zip_error_strerror(e));
}

Erro ErroArquivo(std::string_view contexto, zip_t* z) {
  return ErroLibzip(contexto, zip_get_error(z));
}

// Copia todos os bytes de uma fonte (já escrita) para uma string.
std::expected<std::string, Erro> LerFonte(zip_source_t* fonte) {
  if (zip_source_open(fonte) < 0) {
    return std::unexpected(ErroLibzip("ler pacote", zip_source_error(fonte)));
  }
  std::string bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(fonte, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    bytes.reserve(st.size);
  }
  char buf[65536];
  for (;;) {
    zip_int64_t n = zip_source_read(fonte, buf, sizeof buf);
    if (n < 0) {
      Erro e = ErroLibzip("ler pacote", zip_source_error(fonte));
      zip_source_close(fonte);
      return std::unexpected(e);
    }
    if (n == 0) {
      break;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  zip_source_close(fonte);
  return bytes;
}

// Junta a fonte ao arquivo como entrada `nome`, com Deflate e a data fixa. A
// fonte passa a ser do arquivo (ou é libertada aqui, se a entrada falhar).
std::expected<void, Erro> AcrescentarFonte(zip_t* arquivo, int nivel, std::string_view nome,
                                           zip_source_t* fonte) {
  const std::string nome_c(nome);
  if (fonte == nullptr) {
    return std::unexpected(ErroArquivo("acrescentar " + nome_c, arquivo));
  }
  zip_int64_t indice = zip_file_add(arquivo, nome_c.c_str(), fonte, ZIP_FL_ENC_UTF_8);
  if (indice < 0) {
    zip_source_free(fonte);
    return std::unexpected(ErroArquivo("acrescentar " + nome_c, arquivo));
  }
  auto i = static_cast<zip_uint64_t>(indice);
  if (zip_set_file_compression(arquivo, i, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(nivel)) < 0 ||
      zip_file_set_dostime(arquivo, i, kHoraDOS, kDataDOS, 0) < 0) {
    return std::unexpected(ErroArquivo("acrescentar " + nome_c, arquivo));
  }
  return {};
}

// O registo de fim de diretório central sozinho: a libzip não escreve
// pacotes sem entradas (apaga-os), mas um pacote vazio é válido.
std::string ZipVazio() { return std::string("PK\x05\x06", 4) + std::string(18, '\0'); }

}  // namespace

struct PacoteZip::Estado {
  ArquivoZip arquivo;
  std::vector<zip_stat_t> estatisticas;  // uma por entrada
};

PacoteZip::PacoteZip() : estado_(std::make_unique<Estado>()) {}
PacoteZip::~PacoteZip() = default;
PacoteZip::PacoteZip(PacoteZip&&) noexcept = default;
PacoteZip& PacoteZip::operator=(PacoteZip&&) noexcept = default;

std::expected<PacoteZip, Erro> PacoteZip::Abrir(std::string_view bytes) {
  zip_error_t e;
  zip_error_init(&e);
  FonteZip fonte(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &e));
  if (!fonte) {
    Erro erro = ErroLibzip("abrir pacote", &e);
    zip_error_fini(&e);
    return std::unexpected(erro);
  }
  zip_t* bruto = zip_open_from_source(fonte.get(), ZIP_RDONLY, &e);
  if (bruto == nullptr) {
    Erro erro = ErroLibzip("abrir pacote", &e);
    zip_error_fini(&e);
    return std::unexpected(erro);
  }
  zip_error_fini(&e);
  fonte.release();  // passa a pertencer ao arquivo
  PacoteZip pacote;
  pacote.estado_->arquivo.reset(bruto);
  const zip_int64_t n = zip_get_num_entries(bruto, 0);
  for (zip_int64_t k = 0; k < n; ++k) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(bruto, static_cast<zip_uint64_t>(k), 0, &st) < 0) {
      return std::unexpected(ErroArquivo("ler entrada " + std::to_string(k), bruto));
    }
    pacote.estado_->estatisticas.push_back(st);
  }
  return pacote;
}

std::size_t PacoteZip::Entradas() const { return estado_->estatisticas.size(); }

bool PacoteZip::ComprimidaComDeflate(std::size_t indice) const {
  return estado_->estatisticas[indice].comp_method == ZIP_CM_DEFLATE;
}

std::expected<EntradaZip, Erro> PacoteZip::Ler(std::size_t indice) const {
  const zip_stat_t& st = estado_->estatisticas[indice];
  EntradaZip entrada{st.name, {}};
  zip_file_t* f = zip_fopen_index(estado_->arquivo.get(), indice, 0);
  if (f == nullptr) {
    return std::unexpected(ErroArquivo("ler " + entrada.nome, estado_->arquivo.get()));
  }
  entrada.conteudo.resize(st.size);
  zip_int64_t lidos = st.size == 0 ? 0 : zip_fread(f, entrada.conteudo.data(), st.size);
  bool falhou = lidos < 0 || static_cast<zip_uint64_t>(lidos) != st.size;
  Erro erro_leitura;
  if (falhou) {
    erro_leitura = ErroLibzip("ler " + entrada.nome, zip_file_get_error(f));
  }
  zip_fclose(f);
  if (falhou) {
    return std::unexpected(erro_leitura);
  }
  return entrada;
}

struct EscritorZip::Estado {
  int nivel = kNivelZipPadrao;
  FonteZip destino;
  ArquivoZip arquivo;
  // A libzip só lê os conteúdos em zip_close; o deque mantém os endereços.
  std::deque<std::string> conteudos;
  std::size_t entradas = 0;
  bool fechado = false;
  std::optional<Erro> erro_inicial;
};

EscritorZip::EscritorZip(int nivel) : estado_(std::make_unique<Estado>()) {
  estado_->nivel = nivel;
  zip_error_t e;
  zip_error_init(&e);
  estado_->destino.reset(zip_source_buffer_create(nullptr, 0, 0, &e));
  if (!estado_->destino) {
    estado_->erro_inicial = ErroLibzip("criar pacote", &e);
    zip_error_fini(&e);
    return;
  }
  zip_t* z = zip_open_from_source(estado_->destino.get(), ZIP_CREATE | ZIP_TRUNCATE, &e);
  if (z == nullptr) {
    estado_->erro_inicial = ErroLibzip("criar pacote", &e);
    zip_error_fini(&e);
    return;
  }
  // O arquivo fica com uma referência à fonte; esta guarda a nossa para ler
  // os bytes depois de zip_close.
  zip_source_keep(estado_->destino.get());
  estado_->arquivo.reset(z);
  zip_error_fini(&e);
}

EscritorZip::~EscritorZip() = default;

std::expected<void, Erro> EscritorZip::Acrescentar(std::string_view nome,
                                                   std::string_view conteudo) {
  return Acrescentar(nome, std::string(conteudo));
}

std::expected<void, Erro> EscritorZip::Acrescentar(std::string_view nome, std::string&& conteudo) {
  Estado& s = *estado_;
  if (s.erro_inicial) {
    return std::unexpected(*s.erro_inicial);
  }
  if (s.fechado) {
    return std::unexpected(Erro("acrescentar " + std::string(nome) + ": pacote já fechado"));
  }
  const std::string& guardado = s.conteudos.emplace_back(std::move(conteudo));
  auto r =
      AcrescentarFonte(s.arquivo.get(), s.nivel, nome,
                       zip_source_buffer(s.arquivo.get(), guardado.data(), guardado.size(), 0));
  s.entradas += r ? 1 : 0;
  return r;
}

std::expected<void, Erro> EscritorZip::Copiar(std::string_view nome, const PacoteZip& origem,
                                              std::size_t indice) {
  Estado& s = *estado_;
  if (s.erro_inicial) {
    return std::unexpected(*s.erro_inicial);
  }
  if (s.fechado) {
    return std::unexpected(Erro("copiar " + std::string(nome) + ": pacote já fechado"));
  }
  // A entrada inteira (início 0, comprimento -1) sai com os bytes comprimidos da origem.
  auto r = AcrescentarFonte(
      s.arquivo.get(), s.nivel, nome,
      zip_source_zip(s.arquivo.get(), origem.estado_->arquivo.get(), indice, 0, 0, -1));
  s.entradas += r ? 1 : 0;
  return r;
}

std::expected<std::string, Erro> EscritorZip::Fechar() {
  Estado& s = *estado_;
  if (s.erro_inicial) {
    return std::unexpected(*s.erro_inicial);
  }
  if (s.fechado) {
    return std::unexpected(Erro("fechar pacote: já fechado"));
  }
  s.fechado = true;
  if (s.entradas == 0) {
    s.arquivo.reset();
    return ZipVazio();
  }
  if (zip_close(s.arquivo.get()) < 0) {
    Erro e = ErroArquivo("fechar pacote", s.arquivo.get());
    return std::unexpected(e);
  }
  s.arquivo.release();  // zip_close já libertou o arquivo
  s.conteudos.clear();
  return LerFonte(s.destino.get());
}

std::expected<std::string, Erro> EmpacotarZip(std::span<const EntradaZip> entradas, int nivel) {
  EscritorZip escritor(nivel);
  for (const EntradaZip& entrada : entradas) {
    if (auto r = escritor.Acrescentar(entrada.nome, std::string_view(entrada.conteudo)); !r) {
      return std::unexpected(r.error());
    }
  }
  return escritor.Fechar();
}

std::expected<std::vector<EntradaZip>, Erro> LerZip(std::string_view bytes) {
  auto pacote = PacoteZip::Abrir(bytes);
  if (!pacote) {
    return std::unexpected(pacote.error());
  }
  std::vector<EntradaZip> entradas;
  for (std::size_t i = 0; i < pacote->Entradas(); ++i) {
    auto entrada = pacote->Ler(i);
    if (!entrada) {
      return std::unexpected(entrada.error());
    }
    entradas.push_back(std::move(*entrada));
  }
  return entradas;
}

}  // namespace kaldro
