#pragma once

// The calling thread's SSE floating-point control (MXCSR).

#include <cstdint>

namespace platform {

inline constexpr uint32_t kDenormalsAreZero = 1u << 6;
inline constexpr uint32_t kFlushToZero = 1u << 15;

uint32_t GetFloatingPointControl();
void SetFloatingPointControl(uint32_t control);

// Denormal inputs read as zero and denormal results become zero on the calling thread.
void SetDenormalsToZero();

}  // namespace platform
