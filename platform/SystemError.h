#pragma once

// Texts of the system's error codes.

#include <optional>
#include <string>

namespace platform {

// The calling thread's last error code (errno).
int LastErrorCode();
void SetLastErrorCode(int code);

// The system's sentence for an error code, UTF-8; nothing when the system has none for it.
std::optional<std::string> ErrorText(int code);

}  // namespace platform
