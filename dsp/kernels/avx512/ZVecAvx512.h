#pragma once

// Sources under avx512/ are compiled with the AVX-512 level's flags and nowhere else.
#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__AVX512CD__) || \
    !defined(__AVX512DQ__) || !defined(__AVX512VL__)
#error "avx512/ sources must be compiled with the AVX-512 level's flags"
#endif
