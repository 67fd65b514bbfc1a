#pragma once

#include <cstdint>

// The raw processor identification that the processor level is derived from: CPUID leaves 0,
// 1 and 7 (sub-leaf 0) and the OS-enabled register state XCR0.
struct ZCpuIdRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

struct ZCpuFeatures {
  uint32_t maxLeaf = 0;    // leaf 0 EAX: the highest standard leaf
  ZCpuIdRegisters leaf1;   // all zero when maxLeaf < 1
  ZCpuIdRegisters leaf7;   // sub-leaf 0; all zero when maxLeaf < 7
  uint64_t xcr0 = 0;       // XGETBV(0); zero unless the OS set OSXSAVE (leaf 1 ECX bit 27)
};

// Runs CPUID (and XGETBV where the OS allows it) on the calling processor.
ZCpuFeatures ZReadCpuFeatures();
