#pragma once
// The error manager of the JPEG coders: a fatal library error formats the library's message and
// jumps back to the coder's jump target, from where the coder throws; nothing is thrown through
// the library.

#include <csetjmp>
#include <exception>

#include "draw/ZJPEGLibrary.h"
// The message codes and the macros that raise them.
#include <jerror.h>

namespace detail {

struct ZJPEGErrorJump {
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  // What a stream threw inside a library callback, thrown on once the library is left.
  std::exception_ptr streamError;

  // Installs the manager on a coder's common fields; client_data points back here.
  void Install(const ZJPEGLibrary& jpeg, jpeg_common_struct& info) noexcept {
    info.err = jpeg.jpeg_std_error(&errors);
    errors.error_exit = ErrorExit;
    info.client_data = this;
  }
  static ZJPEGErrorJump& Of(j_common_ptr info) noexcept {
    return *static_cast<ZJPEGErrorJump*>(info->client_data);
  }
  // Throws what went wrong after the jump: the stream's exception, or "{prefix}{message}".
  [[noreturn]] void Throw(const char* prefix) const;

 private:
  static void ErrorExit(j_common_ptr info) {
    ZJPEGErrorJump& self = Of(info);
    info->err->format_message(info, self.message);
    std::longjmp(self.jump, 1);
  }
};

}  // namespace detail
