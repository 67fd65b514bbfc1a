#include "io/ZFileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ZException.h"
#include "core/ZFileStream.h"

ZFileMapping::~ZFileMapping() { Close(); }

void ZFileMapping::Fail(const char* before, const char* after) const {
  ZString message = ZString::FromCString(before);
  message.Append(name_);
  message.Append(ZString::FromCString(after));
  message.Append(GetCrtErrorText());
  detail::ThrowStreamError(message, ZException::kGeneral);
}

void ZFileMapping::Open(const ZString& path) {
  Close();
  name_ = path;
  // Without waiting: a FIFO's open would block until a writer comes (its size 0 then refuses it).
  fd_ = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) Fail("Could not open file ", " for mapping. Error: ");
  struct stat info;
  if (::fstat(fd_, &info) != 0) Fail("Could not retrieve size of file ", " for mapping. Error: ");
  size_ = info.st_size;
  if (size_ == 0) {
    errno = EINVAL;  // as the system refuses a mapping of no bytes
    Fail("Could not create file mapping for ", ". Error: ");
  }
  void* view = ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) Fail("Could not map file ", " to memory. Error: ");
  view_ = static_cast<uint8_t*>(view);
}

void ZFileMapping::Close() noexcept {
  if (view_ != nullptr) ::munmap(view_, static_cast<size_t>(size_));
  view_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  name_ = ZString();
}

int64_t ZFileMapping::Read(void* buffer, int64_t size) {
  if (size < 0)
    detail::ThrowStreamError("Trying to read a block of negative size.", ZException::kGeneral);
  const int64_t n = std::min(size, size_ - position_);
  if (n <= 0 || view_ == nullptr) return 0;
  std::memcpy(buffer, view_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

void ZFileMapping::Seek(int64_t offset, int32_t origin) {
  position_ = std::clamp<int64_t>(detail::SeekTarget(offset, origin, position_, size_), 0, size_);
}
