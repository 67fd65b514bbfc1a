#include "platform/ZCpuFeatures.h"

#include <cpuid.h>

namespace {

ZCpuIdRegisters CpuId(uint32_t leaf) {
  ZCpuIdRegisters r;
  __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

// XGETBV faults unless the OS has set CR4.OSXSAVE, so it is only run after that check.
// Written as an instruction rather than the intrinsic so that this file needs no -mxsave.
uint64_t ReadXcr0() {
  uint32_t low = 0;
  uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<uint64_t>(high) << 32) | low;
}

constexpr uint32_t kOsXsave = 1u << 27;

}  // namespace

ZCpuFeatures ZReadCpuFeatures() {
  ZCpuFeatures f;
  f.maxLeaf = __get_cpuid_max(0, nullptr);
  if (f.maxLeaf >= 1) {
    f.leaf1 = CpuId(1);
  }
  if (f.maxLeaf >= 7) {
    f.leaf7 = CpuId(7);
  }
  if (f.leaf1.ecx & kOsXsave) {
    f.xcr0 = ReadXcr0();
  }
  return f;
}
