#include "core/ZFileStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "core/ZException.h"
#include "core/ZPath.h"
#include "platform/FileHandle_linux.h"
#include "platform/FileSystem_linux.h"

using detail::ThrowStreamError;

namespace {

ZString Concat(std::initializer_list<ZString> parts) {
  ZString text;
  for (const ZString& part : parts) text.Append(part);
  return text;
}

}  // namespace

ZString GetCrtErrorText() { return ZString::FromUtf8(std::strerror(errno)); }

ZFileStream::ZFileStream(const ZString& path, int32_t flags) { Open(path, flags); }

ZFileStream::~ZFileStream() { Release(); }

int64_t ZFileStream::Open(const ZString& path, int32_t flags) {
  Release();
  if (!path.IsEmpty()) name_ = path;
  if (name_.IsEmpty())
    ThrowStreamError("Empty filename cannot be created. This is an internal error.",
                     ZException::kGeneral);
  std::FILE* file = nullptr;
  int error = 0;
  if ((flags & kReadWrite) && (flags & kCreateUnique)) {
    file = OpenUnique();
    if (file == nullptr) error = errno;
  } else if (!(flags & (kRead | kReadWrite))) {
    error = EINVAL;  // no mode to open with; reported like any failed open
  } else {
    platform::FileMode mode = platform::FileMode::kRead;
    if (!(flags & kRead))
      mode = (flags & kCreate) ? platform::FileMode::kCreate : platform::FileMode::kReadWrite;
    const std::string utf8 = detail::SystemPath(name_);
    if (mode == platform::FileMode::kCreate)
      ::unlink(utf8.c_str());  // a read-only file is replaced too; a missing one is no error
    error = platform::OpenFile(utf8, mode, file);
  }
  if (file == nullptr) ThrowOpenError(flags, error);
  reader_ = writer_ = file;
  sizeAtOpen_ = GetSize();
  return sizeAtOpen_;
}

std::FILE* ZFileStream::OpenUnique() {
  std::string made;
  int fd = -1;
  if (const int error = platform::MakeUniqueFile(detail::SystemPath(name_), made, fd)) {
    errno = error;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    platform::RemoveFile(made);
    errno = error;
    return nullptr;
  }
  name_ = ZString::FromUtf8(made);
  return file;
}

void ZFileStream::ThrowOpenError(int32_t flags, int errorNumber) const {
  const ZString error = errorNumber == platform::kNotRegularFile
                            ? ZString::FromCString(platform::NotRegularFileText())
                            : ZString::FromUtf8(std::strerror(errorNumber));
  if (flags & (kCreate | kCreateUnique))
    ThrowStreamError(
        Concat({"File \"", name_,
                "\" could not be created. Make sure there is no write-protected file already "
                "existing.\nError: \"",
                error, "\"."}),
        ZException::kCannotOpen);
  ThrowStreamError(
      Concat({"File \"", name_, "\" could not be opened. Make sure that it exists.\nError: \"",
              error, "\"."}),
      ZException::kCannotOpen);
}

void ZFileStream::Close() {
  std::FILE* const reader = std::exchange(reader_, nullptr);
  std::FILE* const writer = std::exchange(writer_, nullptr);
  int error = 0;
  if (writer != nullptr && writer != reader) error = platform::CloseFile(writer);
  if (reader != nullptr) {
    const int readerError = platform::CloseFile(reader);
    if (error == 0) error = readerError;
  }
  if (error != 0) ThrowSystemError("Error writing to file", error);
}

void ZFileStream::Release() noexcept {
  try {
    Close();
  } catch (const ZException&) {
    // Nothing reads the result here; a writer that cares closes the stream itself.
  }
}

void ZFileStream::CheckOpen() const {
  if (reader_ == nullptr && writer_ == nullptr)
    ThrowStreamError("File stream is not initialized.", ZException::kStreamNotSetUp);
}

void ZFileStream::ThrowFileError(const char* what) const { ThrowSystemError(what, errno); }

void ZFileStream::ThrowSystemError(const char* what, int error) const {
  ThrowStreamError(Concat({ZString::FromCString(what), " \"", name_, "\", error \"",
                           ZString::FromUtf8(std::strerror(error)), "\"."}),
                   ZException::kInvalidStreamContent);
}

void ZFileStream::Write(const void* data, int64_t size) {
  CheckOpen();
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(size), writer_);
    if (written == 0) ThrowFileError("Error writing to file");
    bytes += written;
    size -= static_cast<int64_t>(written);
  }
}

int64_t ZFileStream::Read(void* buffer, int64_t size) {
  CheckOpen();
  if (size <= 0) return 0;
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(size), reader_);
  if (static_cast<int64_t>(n) < size && !std::feof(reader_) && std::ferror(reader_))
    ThrowFileError("Error reading from file");
  return static_cast<int64_t>(n);
}

void ZFileStream::Seek(int64_t offset, int32_t origin) {
  CheckOpen();
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) {
    errno = EINVAL;
    ThrowFileError("Error performing seek");
  }
  if (::fseeko(reader_, static_cast<off_t>(offset), kWhence[origin]) != 0)
    ThrowFileError("Error performing seek");
}

int64_t ZFileStream::GetPosition() {
  CheckOpen();
  return static_cast<int64_t>(::ftello(reader_));
}

void ZFileStream::Flush() {
  CheckOpen();
  if (const int error = platform::FlushFile(writer_))
    ThrowSystemError("Error writing to file", error);
}

void ZFileStream::FlushToDisk() {
  CheckOpen();
  if (const int error = platform::SyncFile(writer_))
    ThrowSystemError("Error writing to file", error);
}

bool ZFileStream::IsEnd() { return GetPosition() >= sizeAtOpen_; }

void ZFileStream::Truncate() {
  Flush();
  if (::ftruncate(::fileno(writer_), static_cast<off_t>(::ftello(writer_))) != 0)
    ThrowFileError("Error writing to file");
}

int64_t ZFileStream::GetSize() {
  CheckOpen();
  const int64_t position = GetPosition();
  Seek(0, 2);
  const int64_t size = GetPosition();
  Seek(position, 0);
  return size;
}

ZConsoleStream::~ZConsoleStream() { reader_ = writer_ = nullptr; }

void ZConsoleStream::Write(const void* data, int64_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int64_t i = 0; i < size; ++i) std::fputc(bytes[i], writer_);
}

int64_t ZConsoleStream::Read(void* buffer, int64_t size) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t n = 0;
  for (int c; n < size && (c = std::fgetc(reader_)) != EOF;) bytes[n++] = static_cast<uint8_t>(c);
  return n;
}

int32_t ZConsoleStream::ReadLine(char* buffer, int64_t size) {
  if (size <= 0) return kNoMoreData;
  if (std::fgets(buffer, static_cast<int>(std::min<int64_t>(size, INT_MAX)), reader_) == nullptr) {
    buffer[0] = 0;
    return kNoMoreData;
  }
  for (char stop : {'\r', '\n'})
    if (char* last = std::strrchr(buffer, stop)) *last = 0;
  return kLineRead;
}

void ZConsoleStream::WriteLine(const ZString& text) {
  WriteString(text);
  std::fputc('\n', writer_);
}
