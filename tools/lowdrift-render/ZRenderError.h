#pragma once
// The tool's failures: a ZException whose message is a whole sentence for the user.

#include <string>

#include "core/ZException.h"

[[noreturn]] inline void ThrowRenderError(const std::string& message) {
  throw ZException(ZString(), ZString::FromUtf8(message), ZException::kGeneral);
}
