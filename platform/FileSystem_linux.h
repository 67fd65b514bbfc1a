#pragma once

// The file-system calls the framework's file services sit on. Paths are UTF-8 with '/'
// separators. Calls that can fail return 0 on success or the system's error number (errno), so
// the caller can word the failure itself.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class FileKind { kMissing, kDirectory, kRegular, kOther };

// What the path names, following symbolic links.
FileKind GetFileKind(const std::string& path);
// True when the path itself is a symbolic link (not followed).
bool IsSymbolicLink(const std::string& path);

// The device and inode of what the path names, following links; false when it cannot be read.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool GetFileIdentity(const std::string& path, FileIdentity& identity);

// Seconds and nanoseconds since 1970-01-01 00:00:00 UTC.
struct FileTime {
  int64_t seconds = 0;
  uint32_t nanoseconds = 0;
};

struct FileTimes {
  // The birth time where the file system records one, else the time of the last status change.
  FileTime creation;
  FileTime lastWrite;
  FileTime lastAccess;
};

int ReadFileTimes(const std::string& path, FileTimes& times);

// One folder with default permissions (0777 less the umask).
int MakeDirectory(const std::string& path);
int RemoveDirectory(const std::string& path);
int RemoveFile(const std::string& path);
// Fails with EEXIST when the target exists.
int RenameNoReplace(const std::string& from, const std::string& to);
// Replaces an existing target in one step.
int RenameReplace(const std::string& from, const std::string& to);

// A new, empty file that no other caller can have made, next to `near` (in its folder), open for
// reading and writing: its path goes to `path`, its descriptor to `fd`. The caller closes the
// descriptor and removes or renames the file.
int MakeUniqueFile(const std::string& near, std::string& path, int& fd);

std::string CurrentDirectory();
int ChangeDirectory(const std::string& path);

struct DirectoryRecord {
  std::string name;
  bool directory = false;  // a folder, or a link to one
  bool link = false;       // a symbolic link, whatever it points at
};

// Reads one folder's entries (without "." and ".."), in the order the file system gives them.
class DirectoryReader {
 public:
  DirectoryReader() = default;
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;
  ~DirectoryReader() { Close(); }

  int Open(const std::string& path);
  // False at the end.
  bool Next(DirectoryRecord& record);
  void Close() noexcept;
  bool IsOpen() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// "/" and then the mount points of real file systems, in the order the system lists them.
std::vector<std::string> MountPoints();

}  // namespace platform
