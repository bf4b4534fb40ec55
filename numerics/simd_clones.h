#pragma once
// ZENTREL_SIMD_CLONES before a hot loop's function builds it for AVX-512, AVX2 and the
// baseline x86-64 (GCC's target_clones), the program picking the best the processor
// offers when it starts; elsewhere it builds the one version.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZENTREL_SIMD_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ZENTREL_SIMD_CLONES
#endif
