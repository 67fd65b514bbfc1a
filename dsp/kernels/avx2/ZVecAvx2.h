#pragma once

// Sources under avx2/ are compiled with the AVX2 level's flags and nowhere else; this guard
// keeps an AVX2 instruction from leaking into a build that may run on an older processor.
#if !defined(__AVX2__) || !defined(__FMA__)
#error "avx2/ sources must be compiled with the AVX2 level's flags"
#endif
#if defined(__AVX512F__)
#error "avx2/ sources must not be compiled with AVX-512 enabled"
#endif
