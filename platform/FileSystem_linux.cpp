#include "platform/FileSystem_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

int Result(int rc) { return rc == 0 ? 0 : errno; }

FileTime FromStatx(const struct statx_timestamp& t) {
  return {static_cast<int64_t>(t.tv_sec), t.tv_nsec};
}

}  // namespace

FileKind GetFileKind(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return FileKind::kMissing;
  if (S_ISDIR(info.st_mode)) return FileKind::kDirectory;
  if (S_ISREG(info.st_mode)) return FileKind::kRegular;
  return FileKind::kOther;
}

bool GetFileIdentity(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int ReadFileTimes(const std::string& path, FileTimes& times) {
  struct statx info;
  const unsigned mask = STATX_BTIME | STATX_MTIME | STATX_ATIME | STATX_CTIME;
  if (::statx(AT_FDCWD, path.c_str(), 0, mask, &info) != 0) return errno;
  // A file system without birth times leaves the bit clear; the status change is the nearest
  // stand-in it keeps.
  times.creation = FromStatx((info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_ctime);
  times.lastWrite = FromStatx(info.stx_mtime);
  times.lastAccess = FromStatx(info.stx_atime);
  return 0;
}

int MakeDirectory(const std::string& path) { return Result(::mkdir(path.c_str(), 0777)); }

int RemoveDirectory(const std::string& path) { return Result(::rmdir(path.c_str())); }

int RemoveFile(const std::string& path) { return Result(::unlink(path.c_str())); }

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing target just the same.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno != EPERM && errno != EXDEV) return errno;
    // No hard links either (and a folder can't have one): check, then move.
    if (::access(to.c_str(), F_OK) == 0) return EEXIST;
    return Result(::rename(from.c_str(), to.c_str()));
  }
  return Result(::unlink(from.c_str()));
}

int RenameReplace(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

namespace {

// The process's file-creation mask, read without changing it (umask() can only set it).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "Umask:") == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

}  // namespace

int MakeUniqueFile(const std::string& near, std::string& path, int& fd) {
  const size_t slash = near.rfind('/');
  std::string pattern = slash == std::string::npos ? std::string() : near.substr(0, slash + 1);
  pattern += ".partial-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp makes the file private; give it the permissions any new file would have.
  ::fchmod(fd, 0666 & ~CurrentUmask());
  path = pattern;
  return 0;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

int ChangeDirectory(const std::string& path) { return Result(::chdir(path.c_str())); }

int DirectoryReader::Open(const std::string& path) {
  Close();
  handle_ = ::opendir(path.c_str());
  return handle_ != nullptr ? 0 : errno;
}

bool DirectoryReader::Next(DirectoryRecord& record) {
  auto* dir = static_cast<DIR*>(handle_);
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    record.name = name;
    record.link = entry->d_type == DT_LNK;
    record.directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info;
      if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        record.link = S_ISLNK(info.st_mode);
      record.directory = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 &&
                         S_ISDIR(info.st_mode);
    }
    return true;
  }
  return false;
}

void DirectoryReader::Close() noexcept {
  if (handle_ != nullptr) ::closedir(static_cast<DIR*>(handle_));
  handle_ = nullptr;
}

std::vector<std::string> MountPoints() {
  std::vector<std::string> points{"/"};
  FILE* table = ::setmntent("/proc/self/mounts", "r");
  if (table == nullptr) return points;
  struct mntent entry;
  char buffer[4096];
  while (::getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
    // Devices named by a path are real volumes; proc, sysfs, cgroups and the like are not.
    if (entry.mnt_fsname[0] != '/') continue;
    const std::string dir = entry.mnt_dir;
    if (std::find(points.begin(), points.end(), dir) == points.end()) points.push_back(dir);
  }
  ::endmntent(table);
  return points;
}

}  // namespace platform
