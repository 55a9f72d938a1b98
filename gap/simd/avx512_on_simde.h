// The AVX-512 intrinsics (and the AVX2 and BMI ones the AVX-512 code uses) on
// SIMDe's portable versions, under their own names (SIMDe's native aliases),
// for the tests' build of the AVX-512 merge kernel and run reader on any
// processor: the emulated AVX-512 target. Those SIMDe 0.7.4 lacks are written
// here from the Operation of each in Intel's Intrinsics Guide, where SIMDe has
// no alias of that name; a later SIMDe's own take their place.
#ifndef GAPFIND_SIMD_AVX512_ON_SIMDE_H
#define GAPFIND_SIMD_AVX512_ON_SIMDE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

namespace avx512_on_simde {

// A vector's 16 lanes of 32 bits, lane 0 first: dst[i+31:i] for i = 32 * j
// is element j.
using Lanes = std::array<std::int32_t, 16>;

inline Lanes lanes_of(simde__m512i v) {
  Lanes lanes;
  simde_mm512_storeu_si512(lanes.data(), v);
  return lanes;
}

inline simde__m512i vector_of(const Lanes &lanes) {
  return simde_mm512_loadu_si512(lanes.data());
}

inline bool mask_bit(simde__mmask16 k, std::size_t j) {
  return ((static_cast<unsigned>(k) >> j) & 1U) != 0;
}

} // namespace avx512_on_simde

// NOLINTBEGIN(bugprone-reserved-identifier): the intrinsics' own names.
// A mask of 16 lanes, bit j for element j. SIMDe names the vector types
// alone; a later one's alias of this name is the same type.
using __mmask16 = simde__mmask16;

#ifndef _mm512_shuffle_i64x2
namespace avx512_on_simde {
// DEFINE SELECT4(src, control) {
//   CASE(control[1:0]) OF
//   0: tmp[127:0] := src[127:0]
//   1: tmp[127:0] := src[255:128]
//   2: tmp[127:0] := src[383:256]
//   3: tmp[127:0] := src[511:384]
//   ESAC
//   RETURN tmp[127:0]
// }
// dst[127:0] := SELECT4(a[511:0], imm8[1:0])
// dst[255:128] := SELECT4(a[511:0], imm8[3:2])
// dst[383:256] := SELECT4(b[511:0], imm8[5:4])
// dst[511:384] := SELECT4(b[511:0], imm8[7:6])
inline simde__m512i shuffle_i64x2(simde__m512i a, simde__m512i b, int imm8) {
  const Lanes from_a = lanes_of(a);
  const Lanes from_b = lanes_of(b);
  Lanes dst;
  for (std::size_t part = 0; part != 4; ++part) {
    const Lanes &src = part < 2 ? from_a : from_b;
    const std::size_t control =
        (static_cast<unsigned>(imm8) >> (2 * part)) & 3U;
    for (std::size_t j = 0; j != 4; ++j) {
      dst[4 * part + j] = src[4 * control + j];
    }
  }
  return vector_of(dst);
}
} // namespace avx512_on_simde
#define _mm512_shuffle_i64x2(a, b, imm8)                                       \
  avx512_on_simde::shuffle_i64x2(a, b, imm8)
#endif

#ifndef _mm512_mask_loadu_epi32
namespace avx512_on_simde {
// FOR j := 0 to 15
//   i := j*32
//   IF k[j]
//     dst[i+31:i] := MEM[mem_addr+i+31:mem_addr+i]
//   ELSE
//     dst[i+31:i] := src[i+31:i]
//   FI
// ENDFOR
// As the instruction does, memory under a clear bit is not read.
inline simde__m512i mask_loadu_epi32(simde__m512i src, simde__mmask16 k,
                                     const void *mem_addr) {
  Lanes dst = lanes_of(src);
  const auto *mem = static_cast<const unsigned char *>(mem_addr);
  for (std::size_t j = 0; j != dst.size(); ++j) {
    if (mask_bit(k, j)) {
      std::memcpy(&dst[j], mem + 4 * j, 4);
    }
  }
  return vector_of(dst);
}
} // namespace avx512_on_simde
#define _mm512_mask_loadu_epi32(src, k, mem_addr)                              \
  avx512_on_simde::mask_loadu_epi32(src, k, mem_addr)
#endif

#ifndef _mm512_mask_storeu_epi32
namespace avx512_on_simde {
// FOR j := 0 to 15
//   i := j*32
//   IF k[j]
//     MEM[mem_addr+i+31:mem_addr+i] := a[i+31:i]
//   FI
// ENDFOR
inline void mask_storeu_epi32(void *mem_addr, simde__mmask16 k,
                              simde__m512i a) {
  const Lanes lanes = lanes_of(a);
  auto *mem = static_cast<unsigned char *>(mem_addr);
  for (std::size_t j = 0; j != lanes.size(); ++j) {
    if (mask_bit(k, j)) {
      std::memcpy(mem + 4 * j, &lanes[j], 4);
    }
  }
}
} // namespace avx512_on_simde
#define _mm512_mask_storeu_epi32(mem_addr, k, a)                               \
  avx512_on_simde::mask_storeu_epi32(mem_addr, k, a)
#endif

#ifndef _mm512_shuffle_epi32
// The shuffle's control: _MM_PERM_wxyz names, from dst's highest element of
// each 128 bits to its lowest, the element of a's 128 bits (A the lowest, D
// the highest) each takes: imm8 is w * 64 + x * 16 + y * 4 + z.
#define AVX512_ON_SIMDE_A 0
#define AVX512_ON_SIMDE_B 1
#define AVX512_ON_SIMDE_C 2
#define AVX512_ON_SIMDE_D 3
#define AVX512_ON_SIMDE_PERM(w, x, y, z)                                       \
  _MM_PERM_##w##x##y##z = AVX512_ON_SIMDE_##w << 6 |                           \
                          AVX512_ON_SIMDE_##x << 4 |                           \
                          AVX512_ON_SIMDE_##y << 2 | AVX512_ON_SIMDE_##z,
#define AVX512_ON_SIMDE_PERM4(w, x, y)                                         \
  AVX512_ON_SIMDE_PERM(w, x, y, A)                                             \
  AVX512_ON_SIMDE_PERM(w, x, y, B)                                             \
  AVX512_ON_SIMDE_PERM(w, x, y, C) AVX512_ON_SIMDE_PERM(w, x, y, D)
#define AVX512_ON_SIMDE_PERM16(w, x)                                           \
  AVX512_ON_SIMDE_PERM4(w, x, A)                                               \
  AVX512_ON_SIMDE_PERM4(w, x, B)                                               \
  AVX512_ON_SIMDE_PERM4(w, x, C) AVX512_ON_SIMDE_PERM4(w, x, D)
#define AVX512_ON_SIMDE_PERM64(w)                                              \
  AVX512_ON_SIMDE_PERM16(w, A)                                                 \
  AVX512_ON_SIMDE_PERM16(w, B)                                                 \
  AVX512_ON_SIMDE_PERM16(w, C) AVX512_ON_SIMDE_PERM16(w, D)
enum _MM_PERM_ENUM : unsigned {
  AVX512_ON_SIMDE_PERM64(A) AVX512_ON_SIMDE_PERM64(B) AVX512_ON_SIMDE_PERM64(C)
      AVX512_ON_SIMDE_PERM64(D)
};

namespace avx512_on_simde {
// DEFINE SELECT4(src, control) {
//   CASE(control[1:0]) OF
//   0: tmp[31:0] := src[31:0]
//   1: tmp[31:0] := src[63:32]
//   2: tmp[31:0] := src[95:64]
//   3: tmp[31:0] := src[127:96]
//   ESAC
//   RETURN tmp[31:0]
// }
// dst[31:0] := SELECT4(a[127:0], imm8[1:0])
// dst[63:32] := SELECT4(a[127:0], imm8[3:2])
// dst[95:64] := SELECT4(a[127:0], imm8[5:4])
// dst[127:96] := SELECT4(a[127:0], imm8[7:6])
// and the same for a[255:128], a[383:256] and a[511:384].
inline simde__m512i shuffle_epi32(simde__m512i a, _MM_PERM_ENUM imm8) {
  const Lanes src = lanes_of(a);
  Lanes dst;
  for (std::size_t block = 0; block != 16; block += 4) {
    for (std::size_t j = 0; j != 4; ++j) {
      dst[block + j] = src[block + ((imm8 >> (2 * j)) & 3U)];
    }
  }
  return vector_of(dst);
}
} // namespace avx512_on_simde
#define _mm512_shuffle_epi32(a, imm8) avx512_on_simde::shuffle_epi32(a, imm8)
#endif
#ifndef _tzcnt_u64
namespace avx512_on_simde {
// tmp := 0
// dst := 0
// DO WHILE ((tmp < 64) AND a[tmp] == 0)
//   tmp := tmp + 1
//   dst := dst + 1
// OD
inline unsigned long long tzcnt_u64(unsigned long long a) {
  unsigned long long dst = 0;
  while (dst < 64 && ((a >> dst) & 1U) == 0) {
    ++dst;
  }
  return dst;
}
} // namespace avx512_on_simde
#define _tzcnt_u64(a) avx512_on_simde::tzcnt_u64(a)
#endif
// SIMDe 0.7.4 names the alias's two parameters as four (src, k, a, b); its
// function takes the intrinsic's two.
#undef _mm512_madd_epi16
#define _mm512_madd_epi16(a, b) simde_mm512_madd_epi16(a, b)
// NOLINTEND(bugprone-reserved-identifier)

#endif
