#include "platform/ZCpuFeatures.h"

#include <gtest/gtest.h>

namespace {

TEST(CpuFeatures, ReportTheX86_64BaselineAndTheOsState) {
  const ZCpuFeatures f = ZReadCpuFeatures();
  EXPECT_GE(f.maxLeaf, 1u);
  EXPECT_TRUE(f.leaf1.edx & (1u << 26)) << "SSE2";
  if (f.leaf1.ecx & (1u << 27)) {
    EXPECT_TRUE(f.xcr0 & 0x2) << "the OS saves the SSE state";
  } else {
    EXPECT_EQ(f.xcr0, 0u);
  }
#if defined(__AVX2__)
  EXPECT_TRUE(f.leaf7.ebx & (1u << 5)) << "compiled for AVX2, so the processor has it";
#endif
}

}  // namespace
