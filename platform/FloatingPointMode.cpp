#include "platform/FloatingPointMode.h"

#include <xmmintrin.h>

namespace platform {

uint32_t GetFloatingPointControl() { return _mm_getcsr(); }

void SetFloatingPointControl(uint32_t control) { _mm_setcsr(control); }

void SetDenormalsToZero() { _mm_setcsr(_mm_getcsr() | kDenormalsAreZero | kFlushToZero); }

}  // namespace platform
