#pragma once

// An advisory whole-file lock, held by every process that edits a shared file. The lock lives on
// an open file description, so two opens in one process exclude each other as two processes do.

#include <string>

namespace platform {

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Unlock(); }

  // Opens (creating it when missing) the lock file and waits for its exclusive lock. 0 on success
  // or the system's error number.
  int Lock(const std::string& path);
  // Releases the lock and closes the file; nothing when not locked.
  void Unlock() noexcept;
  bool IsLocked() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
