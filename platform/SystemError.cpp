#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace platform {

int LastErrorCode() { return errno; }

void SetLastErrorCode(int code) { errno = code; }

std::optional<std::string> ErrorText(int code) {
  // strerrordesc_np is locale-independent and gives null for codes without a description.
  const char* text = ::strerrordesc_np(code);
  if (text == nullptr || code == 0) return std::nullopt;
  return std::string(text);
}

}  // namespace platform
