#include "comum/zip.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include <zip.h>
#include <zlib.h>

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
  return Erro::Sistema(std::string(contexto) + ": " + zip_error_strerror(e));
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

// Uma entrada já comprimida com Deflate cru, com o CRC e o tamanho do
// conteúdo: a libzip copia-a tal como está. Comprime-se aqui e não na libzip
// porque a libzip 1.7 comprime sempre com o nível de memória máximo e lê a
// entrada aos bocados, o que custa perto de um décimo a mais nas folhas de
// milhares de linhas, para o mesmo Deflate.
struct Comprimida {
  std::string bytes;
  zip_uint64_t tamanho = 0;
  zip_uint32_t crc = 0;
};

std::expected<Comprimida, Erro> Comprimir(std::string_view conteudo, int nivel) {
  // O zlib conta em 32 bits; nenhuma parte de um documento nosso chega perto.
  if (conteudo.size() > std::numeric_limits<uInt>::max()) {
    return std::unexpected(Erro::Sistema("comprimir: entrada com mais de 4 GiB"));
  }
  z_stream z{};
  // Janela de 32 KiB sem cabeçalho zlib (-15), como dentro de um ZIP.
  if (deflateInit2(&z, nivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::unexpected(
        Erro::Sistema("comprimir: o zlib recusou o nível " + std::to_string(nivel)));
  }
  Comprimida c;
  c.tamanho = conteudo.size();
  int r = Z_STREAM_ERROR;
  // Sem preencher com zeros o espaço que o Deflate vai escrever: são megabytes
  // numa folha grande.
  c.bytes.resize_and_overwrite(
      deflateBound(&z, static_cast<uLong>(conteudo.size())), [&](char* saida, std::size_t n) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(conteudo.data()));
        z.avail_in = static_cast<uInt>(conteudo.size());
        z.next_out = reinterpret_cast<Bytef*>(saida);
        z.avail_out = static_cast<uInt>(n);
        r = deflate(&z, Z_FINISH);
        return static_cast<std::size_t>(z.total_out);
      });
  deflateEnd(&z);
  if (r != Z_STREAM_END) {
    return std::unexpected(
        Erro::Sistema("comprimir: o zlib não terminou (" + std::to_string(r) + ")"));
  }
  c.crc = static_cast<zip_uint32_t>(crc32_z(
      crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(conteudo.data()), conteudo.size()));
  return c;
}

// Fonte da libzip sobre uma Comprimida que vive até ao fim do escritor.
struct LeituraComprimida {
  const Comprimida* c;
  std::size_t lido = 0;
  zip_error_t erro;
};

zip_int64_t LerComprimida(void* estado, void* dados, zip_uint64_t n, zip_source_cmd_t cmd) {
  auto* l = static_cast<LeituraComprimida*>(estado);
  switch (cmd) {
    case ZIP_SOURCE_OPEN: l->lido = 0; return 0;
    case ZIP_SOURCE_READ: {
      const std::size_t k = std::min<std::size_t>(n, l->c->bytes.size() - l->lido);
      std::memcpy(dados, l->c->bytes.data() + l->lido, k);
      l->lido += k;
      return static_cast<zip_int64_t>(k);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, dados, n, &l->erro);
      if (st == nullptr) {
        return -1;
      }
      zip_stat_init(st);
      st->size = l->c->tamanho;
      st->comp_size = l->c->bytes.size();
      st->comp_method = ZIP_CM_DEFLATE;
      st->encryption_method = ZIP_EM_NONE;
      st->crc = l->c->crc;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                  ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&l->erro, dados, n);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&l->erro);
      delete l;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&l->erro, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

zip_source_t* FonteComprimida(zip_t* arquivo, const Comprimida& c) {
  auto* l = new LeituraComprimida{.c = &c};
  zip_error_init(&l->erro);
  zip_source_t* fonte = zip_source_function(arquivo, LerComprimida, l);
  if (fonte == nullptr) {
    zip_error_fini(&l->erro);
    delete l;
  }
  return fonte;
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

std::optional<std::size_t> PacoteZip::Procurar(std::string_view nome) const {
  for (std::size_t k = 0; k < estado_->estatisticas.size(); ++k) {
    if (nome == estado_->estatisticas[k].name) {
      return k;
    }
  }
  return std::nullopt;
}

std::expected<EntradaZip, Erro> PacoteZip::LerAte(std::size_t indice, std::size_t maximo) const {
  const zip_stat_t& st = estado_->estatisticas[indice];
  if (st.size > maximo) {
    return std::unexpected(
        Erro::GrandeDemais("ler " + std::string(st.name) + ": " + std::to_string(st.size) +
                           " bytes descomprimidos (máximo " + std::to_string(maximo) + ")"));
  }
  return Ler(indice);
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
  std::optional<Erro> erro_leitura;
  if (falhou) {
    erro_leitura = ErroLibzip("ler " + entrada.nome, zip_file_get_error(f));
  }
  zip_fclose(f);
  if (erro_leitura) {
    return std::unexpected(*erro_leitura);
  }
  return entrada;
}

struct EscritorZip::Estado {
  int nivel = kNivelZipPadrao;
  FonteZip destino;
  ArquivoZip arquivo;
  // A libzip só lê as entradas comprimidas em zip_close; o deque mantém os endereços.
  std::deque<Comprimida> comprimidas;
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
  Estado& s = *estado_;
  if (s.erro_inicial) {
    return std::unexpected(*s.erro_inicial);
  }
  if (s.fechado) {
    return std::unexpected(
        Erro::Sistema("acrescentar " + std::string(nome) + ": pacote já fechado"));
  }
  auto comprimida = Comprimir(conteudo, s.nivel);
  if (!comprimida) {
    return std::unexpected(comprimida.error());
  }
  const Comprimida& guardada = s.comprimidas.emplace_back(std::move(*comprimida));
  auto r =
      AcrescentarFonte(s.arquivo.get(), s.nivel, nome, FonteComprimida(s.arquivo.get(), guardada));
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
    return std::unexpected(Erro::Sistema("copiar " + std::string(nome) + ": pacote já fechado"));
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
    return std::unexpected(Erro::Sistema("fechar pacote: já fechado"));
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
  s.comprimidas.clear();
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
