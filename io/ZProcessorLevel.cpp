#include "io/ZProcessorLevel.h"

#include <cstdint>

namespace {

constexpr uint32_t Bit(int n) { return 1u << n; }

bool Has(uint32_t reg, uint32_t bits) { return (reg & bits) == bits; }

// Leaf 1 EDX.
constexpr uint32_t kBaseFeatures = Bit(0) | Bit(15) | Bit(23) | Bit(24) | Bit(25);
constexpr uint32_t kSse2 = Bit(26);
// Leaf 1 ECX.
constexpr uint32_t kSse3 = Bit(0);
constexpr uint32_t kSsse3 = Bit(9);
constexpr uint32_t kFma = Bit(12);
constexpr uint32_t kSse41 = Bit(19);
constexpr uint32_t kSse42AndPopcnt = Bit(20) | Bit(23);
constexpr uint32_t kOsXsave = Bit(27);
constexpr uint32_t kAvx = Bit(28);
// Leaf 7 EBX.
constexpr uint32_t kAvx2 = Bit(5);
// Foundation, DQ, CD, BW and VL: the subsets the AVX-512 bodies are compiled for.
constexpr uint32_t kAvx512 = Bit(16) | Bit(17) | Bit(28) | Bit(30) | Bit(31);
// XCR0: the SSE and AVX register state, then the opmask, upper-ZMM and high-ZMM state.
constexpr uint64_t kXcr0Avx = 0x6;
constexpr uint64_t kXcr0Avx512 = 0xE0;

}  // namespace

namespace detail {

int ProcessorLevelFromFeatures(const ZCpuFeatures& f) {
  const uint32_t edx = f.leaf1.edx;
  const uint32_t ecx = f.leaf1.ecx;
  const uint32_t ebx7 = f.leaf7.ebx;
  if (f.maxLeaf < 1 || !Has(edx, kBaseFeatures)) return 0;
  if (!Has(edx, kSse2)) return 1;
  if (!Has(ecx, kSse3)) return 2;
  if (!Has(ecx, kSsse3)) return 3;
  if (!Has(ecx, kSse41)) return 4;
  if (!Has(ecx, kSse42AndPopcnt)) return 5;
  if (!Has(ecx, kOsXsave) || (f.xcr0 & kXcr0Avx) != kXcr0Avx || !Has(ecx, kAvx)) return 6;
  // The AVX2 bodies are compiled with FMA as well, so a processor without it stays at 7.
  if (f.maxLeaf < 7 || !Has(ebx7, kAvx2) || !Has(ecx, kFma)) return 7;
  if (!Has(ebx7, kAvx512) || (f.xcr0 & kXcr0Avx512) != kXcr0Avx512) return 8;
  return 9;
}

int CachedProcessorLevel(std::atomic<int>& cache, ZCpuFeatures (*probe)()) {
  int level = cache.load(std::memory_order_relaxed);
  if (level < 0) {
    level = ProcessorLevelFromFeatures(probe());
    cache.store(level, std::memory_order_relaxed);
  }
  return level;
}

}  // namespace detail

int GetProcessorLevel() {
  static std::atomic<int> cache{-1};
  return detail::CachedProcessorLevel(cache, ZReadCpuFeatures);
}
