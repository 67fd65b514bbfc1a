#include "io/ZFile.h"

#include <memory>

#include "core/ZFileError.h"
#include "core/ZPath.h"
#include "core/ZFileStream.h"

namespace {

// Days from 0001-01-01 to 1970-01-01, where the system's clock starts.
constexpr int64_t kUnixEpochSeconds = 719162LL * 86400;

ZDateTime ToDateTime(const platform::FileTime& time) {
  return ZDateTime::FromSeconds(time.seconds + kUnixEpochSeconds);
}

[[noreturn]] void Throw(const char* format, const ZString& path, int error) {
  throw MakeFileError(ZStringFormatter(ZString::FromCString(format)).AppendString(path), error);
}

// Removes the temporary copy unless the copy completed.
class PartialFile {
 public:
  explicit PartialFile(std::string path) : path_(std::move(path)) {}
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  ~PartialFile() {
    if (!path_.empty()) platform::RemoveFile(path_);
  }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace

ZString ZFile::GetFileName(const ZString& path) { return detail::PathFileName(path); }

ZString ZFile::GetExtension(const ZString& path) { return detail::PathExtension(path); }

int64_t ZFile::GetFileSize(const ZString& path) {
  // A folder opens as a stream here, yet has no size as a file.
  if (path.IsEmpty() || DirectoryExists(path)) return -1;
  try {
    ZFileStream stream(path, ZFileStream::kRead);
    const int64_t position = stream.GetPosition();
    stream.Seek(0, SEEK_END);
    const int64_t size = stream.GetPosition();
    stream.Seek(position, SEEK_SET);
    return size;
  } catch (const ZException&) {
    return -1;
  }
}

void ZFile::GetFileTimes(const ZString& path, ZDateTime* creation, ZDateTime* lastWrite,
                         ZDateTime* lastAccess) {
  platform::FileTimes times;
  if (const int error = platform::ReadFileTimes(detail::SystemPath(path), times))
    Throw("Cannot retrieve file time of  \"{0}\".", path, error);
  if (creation != nullptr) *creation = ToDateTime(times.creation);
  if (lastWrite != nullptr) *lastWrite = ToDateTime(times.lastWrite);
  if (lastAccess != nullptr) *lastAccess = ToDateTime(times.lastAccess);
}

// A file's own permissions don't stop its deletion here (the folder's do), so a read-only file
// goes like any other.
void ZFile::DeleteFile(const ZString& path) {
  if (const int error = platform::RemoveFile(detail::SystemPath(path)))
    Throw("Could not delete file \"{0}\".", path, error);
}

void ZFile::CreateDirectory(const ZString& path) { detail::CreateFolder(path); }

void ZFile::RenameFile(const ZString& oldPath, const ZString& newPath) {
  // Names that differ only in accents are different files here, so only equal texts are skipped.
  if (oldPath == newPath) return;
  if (const int error =
          platform::RenameNoReplace(detail::SystemPath(oldPath), detail::SystemPath(newPath)))
    throw MakeFileError(ZStringFormatter("Could not rename file \"{0}\" to \"{1}\".")
                            .AppendString(oldPath)
                            .AppendString(newPath),
                        error);
}

void ZFile::RemoveDirectory(const ZString& path) {
  if (const int error = platform::RemoveDirectory(detail::SystemPath(path)))
    Throw("Could not remove directory \"{0}\".", path, error);
}

void ZFile::CopyFile(const ZString& source, const ZString& destination) {
  ZFileStream input(source, ZFileStream::kRead);
  ReplaceFile(destination, [&input](ZStream& output) {
    constexpr int64_t kBlock = 65536;
    const auto buffer = std::make_unique<char[]>(kBlock);
    // Short reads happen before the end (pipes, network file systems): only 0 ends the copy.
    for (int64_t got; (got = input.Read(buffer.get(), kBlock)) > 0;)
      output.Write(buffer.get(), got);
  });
}

bool ZFile::IsReplaceable(const ZString& path) {
  const std::string target = detail::SystemPath(path);
  const platform::FileKind kind = platform::GetFileKind(target);
  return kind == platform::FileKind::kMissing || kind == platform::FileKind::kRegular ||
         platform::IsSymbolicLink(target);
}

void ZFile::ReplaceFile(const ZString& path, const std::function<void(ZStream&)>& write) {
  // A device node itself would go, for a process allowed to write to its folder.
  if (!IsReplaceable(path)) {
    const ZString reason("\"{0}\" is not a regular file: it cannot be replaced.");
    throw ZException(ZString(), ZStringFormatter(reason).AppendString(path).GetOutput(),
                     ZException::kCannotOpen);
  }
  ZFileStream output(path, ZFileStream::kReadWrite | ZFileStream::kCreateUnique);
  const ZString partialPath = output.GetName();
  PartialFile partial(detail::SystemPath(partialPath));
  write(output);
  // Only a file the system has taken whole may replace the old one: a full disk often shows
  // first at the last flush or at the close.
  output.FlushToDisk();
  output.Close();
  if (const int error = platform::RenameReplace(detail::SystemPath(partialPath),
                                                detail::SystemPath(path)))
    throw MakeFileError(ZStringFormatter("Could not rename file \"{0}\" to \"{1}\".")
                            .AppendString(partialPath)
                            .AppendString(path),
                        error);
  partial.Keep();
}
