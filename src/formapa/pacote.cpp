#include "formapa/pacote.h"

#include <ctime>

#include <zip.h>

namespace kaldro::formapa {

namespace {

// Nível de compressão das entradas alteradas. O inventário tem ~4 MB de XML muito
// repetitivo: o nível 1 comprime-o ~3 vezes mais depressa que o 6, por um pacote
// pouco maior (o custo dominante do preenchimento é esta compressão).
constexpr zip_uint32_t kNivelDeflate = 1;

std::string TextoErro(zip_error_t* e) { return zip_error_strerror(e); }

// A data fixa de todas as entradas: 1980-01-01 00:00, a mais antiga do formato.
std::time_t DataFixa() {
  std::tm t{};
  t.tm_year = 80;
  t.tm_mon = 0;
  t.tm_mday = 1;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace

struct PacoteAberto::Estado {
  zip_t* zip = nullptr;
  std::vector<zip_uint64_t> indices;  // índice de cada entrada de ordem_
  std::vector<bool> deflate;          // a entrada já está comprimida com Deflate
  ~Estado() {
    if (zip != nullptr) {
      zip_discard(zip);
    }
  }
};

PacoteAberto::PacoteAberto() : estado_(std::make_unique<Estado>()) {}
PacoteAberto::~PacoteAberto() = default;
PacoteAberto::PacoteAberto(PacoteAberto&&) noexcept = default;
PacoteAberto& PacoteAberto::operator=(PacoteAberto&&) noexcept = default;

std::expected<PacoteAberto, Erro> PacoteAberto::Abrir(std::span<const std::byte> bytes) {
  PacoteAberto p;
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* fonte = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &erro);
  if (fonte == nullptr) {
    Erro e(TextoErro(&erro));
    zip_error_fini(&erro);
    return std::unexpected(e);
  }
  p.estado_->zip = zip_open_from_source(fonte, ZIP_RDONLY, &erro);
  if (p.estado_->zip == nullptr) {
    Erro e(TextoErro(&erro));
    zip_error_fini(&erro);
    zip_source_free(fonte);
    return std::unexpected(e);
  }
  zip_error_fini(&erro);

  zip_t* z = p.estado_->zip;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const auto indice = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, indice, 0, &st) != 0) {
      return std::unexpected(Erro(zip_strerror(z)));
    }
    std::string conteudo(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, indice, 0);
    if (f == nullptr) {
      return std::unexpected(Erro(zip_strerror(z)));
    }
    const zip_int64_t lidos = conteudo.empty() ? 0 : zip_fread(f, conteudo.data(), st.size);
    if (lidos < 0 || static_cast<zip_uint64_t>(lidos) != st.size) {
      Erro e(zip_file_strerror(f));
      zip_fclose(f);
      return std::unexpected(e);
    }
    zip_fclose(f);
    p.ordem_.emplace_back(st.name);
    p.estado_->indices.push_back(indice);
    p.estado_->deflate.push_back(st.comp_method == ZIP_CM_DEFLATE);
    p.conteudos_[st.name] = std::move(conteudo);
  }
  return p;
}

std::expected<void, Erro> PacoteAberto::Escrever(const std::set<std::string>& alteradas,
                                                 std::string& destino) const {
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* memoria = zip_source_buffer_create(nullptr, 0, 0, &erro);
  if (memoria == nullptr) {
    Erro e(TextoErro(&erro));
    zip_error_fini(&erro);
    return std::unexpected(e);
  }
  zip_t* saida = zip_open_from_source(memoria, ZIP_TRUNCATE, &erro);
  if (saida == nullptr) {
    Erro e(TextoErro(&erro));
    zip_error_fini(&erro);
    zip_source_free(memoria);
    return std::unexpected(e);
  }
  zip_error_fini(&erro);
  // A memória tem de sobreviver ao fecho do arquivo, para se ler o resultado.
  zip_source_keep(memoria);
  auto falhar = [&](Erro e) {
    zip_discard(saida);
    zip_source_free(memoria);
    return std::unexpected(std::move(e));
  };

  const std::time_t data = DataFixa();
  for (std::size_t k = 0; k < ordem_.size(); ++k) {
    const std::string& nome = ordem_[k];
    zip_source_t* fonte;
    if (alteradas.contains(nome) || !estado_->deflate[k]) {
      const std::string& conteudo = conteudos_.find(nome)->second;
      fonte = zip_source_buffer(saida, conteudo.data(), conteudo.size(), 0);
    } else {
      // Cópia dos bytes comprimidos da origem, sem recomprimir.
      fonte = zip_source_zip(saida, estado_->zip, estado_->indices[k], 0, 0, -1);
    }
    if (fonte == nullptr) {
      return falhar(Erro(zip_strerror(saida)));
    }
    const zip_int64_t indice = zip_file_add(saida, nome.c_str(), fonte, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
      zip_source_free(fonte);
      return falhar(Erro(zip_strerror(saida)));
    }
    const auto i = static_cast<zip_uint64_t>(indice);
    if (zip_set_file_compression(saida, i, ZIP_CM_DEFLATE, kNivelDeflate) != 0 ||
        zip_file_set_mtime(saida, i, data, 0) != 0) {
      return falhar(Erro(zip_strerror(saida)));
    }
  }
  if (zip_close(saida) != 0) {
    return falhar(Erro(zip_strerror(saida)));
  }

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(memoria, &st) != 0 || zip_source_open(memoria) != 0) {
    Erro e(zip_error_strerror(zip_source_error(memoria)));
    zip_source_free(memoria);
    return std::unexpected(e);
  }
  std::string bytes(st.size, '\0');
  const zip_int64_t lidos = zip_source_read(memoria, bytes.data(), st.size);
  zip_source_close(memoria);
  zip_source_free(memoria);
  if (lidos < 0 || static_cast<zip_uint64_t>(lidos) != st.size) {
    return std::unexpected(Erro("erro a ler o pacote escrito em memória"));
  }
  if (destino.empty()) {
    destino = std::move(bytes);
  } else {
    destino.append(bytes);
  }
  return {};
}

}  // namespace kaldro::formapa
