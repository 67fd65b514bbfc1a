#include "io/ZProcessorLevel.h"

#include <gtest/gtest.h>

namespace {

using detail::ProcessorLevelFromFeatures;

constexpr uint32_t Bit(int n) { return 1u << n; }

// A processor with every feature up to AVX-512 and an OS that enables all its register state.
ZCpuFeatures Everything() {
  ZCpuFeatures f;
  f.maxLeaf = 13;
  f.leaf1.edx = Bit(0) | Bit(15) | Bit(23) | Bit(24) | Bit(25) | Bit(26);
  f.leaf1.ecx = Bit(0) | Bit(9) | Bit(12) | Bit(19) | Bit(20) | Bit(23) | Bit(27) | Bit(28);
  f.leaf7.ebx = Bit(5) | Bit(16) | Bit(17) | Bit(28) | Bit(30) | Bit(31);
  f.xcr0 = 0xE7;
  return f;
}

TEST(ProcessorLevel, EachMissingFeatureStopsAtTheLevelBelowIt) {
  struct Case {
    const char* what;
    int level;
    void (*remove)(ZCpuFeatures&);
  };
  const Case cases[] = {
      {"everything", 9, [](ZCpuFeatures&) {}},
      {"no leaf 1", 0, [](ZCpuFeatures& f) { f.maxLeaf = 0; }},
      {"no CMOV", 0, [](ZCpuFeatures& f) { f.leaf1.edx &= ~Bit(15); }},
      {"no SSE2", 1, [](ZCpuFeatures& f) { f.leaf1.edx &= ~Bit(26); }},
      {"no SSE3", 2, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(0); }},
      {"no SSSE3", 3, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(9); }},
      {"no SSE4.1", 4, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(19); }},
      {"no POPCNT", 5, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(23); }},
      {"no OSXSAVE", 6, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(27); }},
      {"AVX state off", 6, [](ZCpuFeatures& f) { f.xcr0 = 0x3; }},
      {"no AVX", 6, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(28); }},
      {"no leaf 7", 7, [](ZCpuFeatures& f) { f.maxLeaf = 6; }},
      {"no AVX2", 7, [](ZCpuFeatures& f) { f.leaf7.ebx &= ~Bit(5); }},
      {"no FMA", 7, [](ZCpuFeatures& f) { f.leaf1.ecx &= ~Bit(12); }},
      {"no AVX-512 F", 8, [](ZCpuFeatures& f) { f.leaf7.ebx &= ~Bit(16); }},
      {"no AVX-512 VL", 8, [](ZCpuFeatures& f) { f.leaf7.ebx &= ~Bit(31); }},
      {"no AVX-512 BW", 8, [](ZCpuFeatures& f) { f.leaf7.ebx &= ~Bit(30); }},
      {"ZMM state off", 8, [](ZCpuFeatures& f) { f.xcr0 = 0x7; }},
      {"high ZMM state off", 8, [](ZCpuFeatures& f) { f.xcr0 = 0x67; }},
  };
  for (const Case& c : cases) {
    ZCpuFeatures f = Everything();
    c.remove(f);
    EXPECT_EQ(ProcessorLevelFromFeatures(f), c.level) << c.what;
  }
}

int probes = 0;
ZCpuFeatures CountingProbe() {
  ++probes;
  return Everything();
}

TEST(ProcessorLevel, ProbesOnceAndThenAnswersFromTheCache) {
  std::atomic<int> cache{-1};
  probes = 0;
  EXPECT_EQ(detail::CachedProcessorLevel(cache, CountingProbe), 9);
  EXPECT_EQ(detail::CachedProcessorLevel(cache, CountingProbe), 9);
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(cache.load(), 9);
}

TEST(ProcessorLevel, ThisProcessorRunsAtLeastTheBaseline) {
  EXPECT_GE(GetProcessorLevel(), 2);  // every x86-64 processor has SSE2
  EXPECT_EQ(GetProcessorLevel(), ProcessorLevelFromFeatures(ZReadCpuFeatures()));
}

}  // namespace
