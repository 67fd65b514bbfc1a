#pragma once

// Sources under avx512/ are compiled with the AVX-512 level's flags and nowhere else.
#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__AVX512CD__) || \
    !defined(__AVX512DQ__) || !defined(__AVX512VL__)
#error "avx512/ sources must be compiled with the AVX-512 level's flags"
#endif

// GCC's AVX-512 intrinsics start their undefined vectors from themselves (__Y = __Y), which its
// uninitialised-value warnings report inside the intrinsic headers once inlined. This header comes
// before <immintrin.h> in every avx512/ source and in no other, so only those sources drop the two
// warnings.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
