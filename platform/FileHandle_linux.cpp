#include "platform/FileHandle_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

std::atomic<int> injected[3] = {0, 0, 0};

int Injected(FileStep step) {
  return injected[static_cast<int>(step)].load(std::memory_order_relaxed);
}

}  // namespace

const char* NotRegularFileText() { return "Not a regular file"; }

int OpenFile(const std::string& path, FileMode mode, std::FILE*& file) {
  file = nullptr;
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  const char* stdioMode = "rb";
  switch (mode) {
    case FileMode::kRead:
      flags |= O_RDONLY;
      break;
    case FileMode::kReadWrite:
      flags |= O_RDWR;
      stdioMode = "r+b";
      break;
    case FileMode::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      stdioMode = "w+b";
      break;
  }
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = kNotRegularFile;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  } else if ((file = ::fdopen(fd, stdioMode)) == nullptr) {
    error = errno;
  }
  if (error != 0) ::close(fd);
  return error;
}

int FlushFile(std::FILE* file) {
  if (const int error = Injected(FileStep::kFlush)) return error;
  return std::fflush(file) == 0 ? 0 : errno;
}

int SyncFile(std::FILE* file) {
  if (const int error = FlushFile(file)) return error;
  if (const int error = Injected(FileStep::kSync)) return error;
  return ::fsync(::fileno(file)) == 0 ? 0 : errno;
}

int CloseFile(std::FILE* file) {
  const int result = std::fclose(file) == 0 ? 0 : errno;
  if (const int error = Injected(FileStep::kClose)) return error;
  return result;
}

void InjectFileError(FileStep step, int error) {
  injected[static_cast<int>(step)].store(error, std::memory_order_relaxed);
}

}  // namespace platform
