#pragma once

// Opening and finishing the framework's buffered files. Only regular files are opened: a pipe, a
// socket or a device behind a path (a FIFO no one writes, a link to /dev/zero) would block the
// caller or never end. Calls return 0 or the system's error number (errno).

#include <cstdio>
#include <string>

namespace platform {

enum class FileMode {
  kRead,       // an existing file, "rb"
  kReadWrite,  // an existing file, "r+b"
  kCreate,     // a new or emptied file, read and write, "w+b"
};

// The error of a path that names no regular file (a folder, pipe, socket or device); no errno
// says that, so the caller words it (NotRegularFileText).
inline constexpr int kNotRegularFile = -1;
const char* NotRegularFileText();

// Opens path close-on-exec without waiting (a FIFO's open would block until a writer comes),
// then keeps the handle only when it is a regular file.
int OpenFile(const std::string& path, FileMode mode, std::FILE*& file);

// Hands the buffered bytes to the system.
int FlushFile(std::FILE* file);
// Flushes, then has the system put the file's data on its disk, so that a rename over an older
// file can't leave an empty one behind after a crash.
int SyncFile(std::FILE* file);
// Closes the handle whatever happens; the error of the last write-back, if any.
int CloseFile(std::FILE* file);

// A disk that fails as a full one does, for tests of what callers make of it: while an error is
// set for a step, that step reports it (a flush or sync without doing its work, a close after
// closing). 0 restores the real behaviour.
enum class FileStep { kFlush, kSync, kClose };
void InjectFileError(FileStep step, int error);

}  // namespace platform
