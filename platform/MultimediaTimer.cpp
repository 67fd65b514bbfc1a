#include "platform/MultimediaTimer.h"

#include <chrono>

namespace platform {

int64_t MultimediaTimeMs() noexcept {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

}  // namespace platform
