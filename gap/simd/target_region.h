// A region of a source file compiled for more instructions than the rest of the
// program, opened and closed as Highway's HWY_BEFORE_NAMESPACE and
// HWY_AFTER_NAMESPACE:
//
//   GAPFIND_TARGET_REGION_BEGIN("avx2")
//   ... functions that use AVX2 ...
//   GAPFIND_TARGET_REGION_END()
//
// GCC and Clang compile the functions defined between the two, and only those,
// for the named instructions. Compiling the whole file with -mavx2 would also
// compile the inline functions of the standard library and <immintrin.h> it
// uses for AVX2; the linker keeps one copy of such a function for the whole
// program, and it could be that one, run on a processor without AVX2. So every
// header the vector code does not define itself is included before the region
// opens. MSVC accepts the intrinsics without target flags: the macros are empty
// there.
#ifndef GAPFIND_SIMD_TARGET_REGION_H
#define GAPFIND_SIMD_TARGET_REGION_H

// _Pragma takes one string literal; this makes it from the pragma's text.
#define GAPFIND_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define GAPFIND_TARGET_REGION_BEGIN(targets)                                   \
  GAPFIND_PRAGMA(clang attribute push(__attribute__((target(targets))),        \
                                      apply_to = function))
#define GAPFIND_TARGET_REGION_END() GAPFIND_PRAGMA(clang attribute pop)
#elif defined(__GNUC__)
#define GAPFIND_TARGET_REGION_BEGIN(targets)                                   \
  GAPFIND_PRAGMA(GCC push_options) GAPFIND_PRAGMA(GCC target(targets))
#define GAPFIND_TARGET_REGION_END() GAPFIND_PRAGMA(GCC pop_options)
#else
#define GAPFIND_TARGET_REGION_BEGIN(targets)
#define GAPFIND_TARGET_REGION_END()
#endif

#endif
