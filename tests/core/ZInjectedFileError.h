#pragma once
// A disk that fails at one finishing step of every file while the object lives, and a way to
// run code without the superuser's right to write anywhere (tests may run as root, for whom a
// read-only folder is writable).

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "platform/FileHandle_linux.h"

class ZInjectedFileError {
 public:
  ZInjectedFileError(platform::FileStep step, int error) : step_(step) {
    platform::InjectFileError(step, error);
  }
  ZInjectedFileError(const ZInjectedFileError&) = delete;
  ZInjectedFileError& operator=(const ZInjectedFileError&) = delete;
  ~ZInjectedFileError() { platform::InjectFileError(step_, 0); }

 private:
  platform::FileStep step_;
};

// Runs body on a thread of its own that has given up the rights to pass over file permissions
// (capabilities belong to a thread, so the rest of the process keeps them).
inline void RunWithFilePermissions(const std::function<void()>& body) {
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) == 0) {
      for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
      ::syscall(SYS_capset, &header, data);
    }
    body();
  }).join();
}
