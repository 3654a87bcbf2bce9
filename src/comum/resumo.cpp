/*
 * Computes SHA-256 over bytes that may arrive in pieces and returns it as 64 lowercase hexadecimal
 * digits. Acrescentar gathers input into blocks of 64 bytes, keeps the incomplete tail in
 * pendentes_ and sends full blocks to Blocos, which updates estado_ with either the x86 SHA
 * instructions or plain C++. The constructor fixes that choice for the life of the object, and
 * both paths take and leave the state in the same layout. Terminar feeds the padding through
 * Acrescentar as well, so it must come after the last piece of data and be called once.
 */
#include "comum/resumo.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define KALDRO_INSTRUCOES_SHA 1
#endif

namespace kaldro {

namespace {

// FIPS 180-4, 4.2.2: as partes fracionárias das raízes cúbicas dos 64 primeiros primos.
constexpr std::array<std::uint32_t, 64> kConstantes = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// 5.3.3: as partes fracionárias das raízes quadradas dos 8 primeiros primos.
constexpr std::array<std::uint32_t, 8> kEstadoInicial = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// Reads the word most significant byte first whatever the machine's byte order. Each byte is
// widened before the shift, so a high bit never lands in the sign of an int.
std::uint32_t LerGrande(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// Um bloco pelo C++ só: o algoritmo como a norma o escreve (6.2.2).
void BlocoPortavel(std::array<std::uint32_t, 8>& estado, const unsigned char* bloco) {
  std::array<std::uint32_t, 64> w;
  for (std::size_t t = 0; t < 16; ++t) {
    w[t] = LerGrande(bloco + 4 * t);
  }
  // Each new word depends on those 2, 7, 15 and 16 places back, so the order must be ascending.
  // Sums wrap modulo 2^32, as the algorithm requires.
  for (std::size_t t = 16; t < 64; ++t) {
    const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  // This binding copies the state; the original must stay untouched until the final sum.
  auto [a, b, c, d, e, f, g, h] = estado;
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t escolha = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + escolha + kConstantes[t] + w[t];
    const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t maioria = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + maioria;
    // The shift runs from h down to a so that each variable is read before it is overwritten; e
    // needs the old d.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> soma = {a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) {
    estado[i] += soma[i];
  }
}

#ifdef KALDRO_INSTRUCOES_SHA

// Pelo CPUID: SHA na folha 7 (EBX, bit 29), SSE4.1 na folha 1 (ECX, bit 19).
bool TemInstrucoesSHA() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & (1u << 19)) == 0) {
    return false;
  }
  // SSE4.1 alone is not enough. Running the SHA instructions on a processor without them would end
  // in an illegal instruction, so a missing leaf 7 also counts as no.
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1u << 29)) != 0;
}

// Os blocos pelas instruções SHA do x86: o resumo de uma ficha, tirado antes
// e depois de a ler, custava tanto como ler as palavras dela. As instruções
// querem o estado como ABEF e CDGH e fazem duas voltas de cada vez; a
// sequência das palavras (W) avança quatro de cada vez, em quatro registos.
__attribute__((target("sha,sse4.1"))) void BlocosComInstrucoesSHA(
    std::array<std::uint32_t, 8>& estado, const unsigned char* p, std::size_t n) {
  // Reverses the bytes inside each 32-bit word, doing for four words at once what LerGrande does
  // for one.
  const __m128i ordem_grande = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&estado[0])),
                                  0xB1);  // CDAB
  __m128i s1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&estado[4])),
                                 0x1B);      // EFGH
  __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);  // ABEF
  s1 = _mm_blend_epi16(s1, tmp, 0xF0);       // CDGH
  for (; n > 0; --n, p += 64) {
    const __m128i abef = s0;
    const __m128i cdgh = s1;
    __m128i m[4];
    for (int i = 0; i < 16; ++i) {
      // The first four turns load the 16 words of the block; later turns use the words computed in
      // m, which is reused as a ring of four registers.
      if (i < 4) {
        m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)),
                                ordem_grande);
      }
      __m128i msg = _mm_add_epi32(
          m[i % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kConstantes[4 * i])));
      // Two rounds on the lower half of msg. The result is the new ABEF, and the old ABEF serves
      // as the new CDGH, so s0 and s1 swap roles here and swap back in the second call.
      s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
      // Finishes the next four words. At i = 3 these are W16 to W19: the alignr supplies W9 to
      // W12, the words seven places back, and msg2 adds the part that depends on those two places
      // back.
      if (i >= 3 && i < 15) {
        __m128i& seguinte = m[(i + 1) % 4];
        seguinte = _mm_add_epi32(seguinte, _mm_alignr_epi8(m[i % 4], m[(i + 3) % 4], 4));
        seguinte = _mm_sha256msg2_epu32(seguinte, m[i % 4]);
      }
      // Brings the two upper words down, because the instruction reads only the lower half.
      msg = _mm_shuffle_epi32(msg, 0x0E);
      s0 = _mm_sha256rnds2_epu32(s0, s1, msg);
      // First half of the schedule for a group no longer needed as input to the rounds. It must
      // run before that register becomes seguinte two turns later: the group prepared at i = 1 is
      // finished at i = 3.
      if (i >= 1 && i < 13) {
        m[(i + 3) % 4] = _mm_sha256msg1_epu32(m[(i + 3) % 4], m[i % 4]);
      }
    }
    s0 = _mm_add_epi32(s0, abef);
    s1 = _mm_add_epi32(s1, cdgh);
  }
  tmp = _mm_shuffle_epi32(s0, 0x1B);  // FEBA
  s1 = _mm_shuffle_epi32(s1, 0xB1);   // DCHG
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&estado[0]), _mm_blend_epi16(tmp, s1, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&estado[4]), _mm_alignr_epi8(s1, tmp, 8));
}

#else

// This answer keeps instrucoes_sha_ false, so the empty function below, which would drop the
// blocks, is never chosen.
bool TemInstrucoesSHA() { return false; }

void BlocosComInstrucoesSHA(std::array<std::uint32_t, 8>&, const unsigned char*, std::size_t) {}

#endif

}  // namespace

ResumoSHA256::ResumoSHA256(Calculo calculo)
    : estado_(kEstadoInicial), instrucoes_sha_(false), pendentes_{} {
  // The processor is queried once, at the first construction; initialising a local static is
  // thread-safe.
  static const bool tem = TemInstrucoesSHA();
  instrucoes_sha_ = calculo == Calculo::kMaisRapido && tem;
}

void ResumoSHA256::Blocos(const unsigned char* blocos, std::size_t n) {
  if (instrucoes_sha_) {
    BlocosComInstrucoesSHA(estado_, blocos, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    BlocoPortavel(estado_, blocos + 64 * i);
  }
}

void ResumoSHA256::Acrescentar(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  total_bytes_ += n;
  if (n_pendentes_ > 0) {
    // With 40 bytes pending and 100 arriving, 24 complete the block, 64 go straight from the input
    // and 12 remain pending.
    const std::size_t cabe = std::min(n, pendentes_.size() - n_pendentes_);
    std::copy_n(p, cabe, pendentes_.begin() + n_pendentes_);
    n_pendentes_ += cabe;
    p += cabe;
    n -= cabe;
    // The block is still incomplete and the input used up; going on would reset n_pendentes_ to 0
    // and lose the bytes gathered.
    if (n_pendentes_ < pendentes_.size()) {
      return;
    }
    Blocos(pendentes_.data(), 1);
    n_pendentes_ = 0;
  }
  Blocos(p, n / 64);
  p += n / 64 * 64;
  n %= 64;
  std::copy_n(p, n, pendentes_.begin());
  n_pendentes_ = n;
}

std::string ResumoSHA256::Terminar() {
  // 5.1.1: um bit 1, zeros até faltarem 8 bytes para o bloco, e o comprimento em bits.
  const std::uint64_t bits = total_bytes_ * 8;
  static constexpr unsigned char kUm[1] = {0x80};
  Acrescentar(std::string_view(reinterpret_cast<const char*>(kUm), 1));
  static constexpr char kZeros[64] = {};
  // Brings the pending bytes to 56. For a 3-byte message 4 are pending, so 52 zeros follow; with
  // 61 pending, 59 zeros run over into another block.
  const std::size_t zeros = (56 + 64 - n_pendentes_) % 64;
  Acrescentar(std::string_view(kZeros, zeros));
  char comprimento[8];
  for (int i = 0; i < 8; ++i) {
    // Most significant byte first: 3 bytes are 24 bits, so the last byte is 0x18 and the others 0.
    comprimento[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xff);
  }
  Acrescentar(std::string_view(comprimento, 8));

  static constexpr char kHex[] = "0123456789abcdef";
  std::string texto;
  texto.reserve(64);
  for (std::uint32_t palavra : estado_) {
    // Takes the highest four bits first, so leading zeros are kept and each word gives eight
    // digits.
    for (int deslocamento = 28; deslocamento >= 0; deslocamento -= 4) {
      texto.push_back(kHex[(palavra >> deslocamento) & 0xf]);
    }
  }
  return texto;
}

std::string ResumirSHA256(std::string_view bytes) {
  ResumoSHA256 resumo;
  resumo.Acrescentar(bytes);
  return resumo.Terminar();
}

}  // namespace kaldro
