#pragma once

// The framework's plain block of bytes: a pointer, a 64-bit size and a flag that says whether
// the block belongs to someone else (external: never freed or reallocated here). A copy never
// shares bytes. Not synchronised: a buffer belongs to one owner at a time.

#include <cstdint>
#include <cstring>

class ZByteBuffer {
 public:
  ZByteBuffer() = default;
  // Allocates an owned block of the source's size and copies its bytes.
  ZByteBuffer(const ZByteBuffer& source);
  ZByteBuffer& operator=(const ZByteBuffer& source);
  // Takes the block over (and its external flag); the source is left empty.
  ZByteBuffer(ZByteBuffer&& source) noexcept;
  ZByteBuffer& operator=(ZByteBuffer&& source) noexcept;
  // Frees the block unless it is external.
  ~ZByteBuffer();

  // Forgets an external block or frees an owned one; the size becomes 0.
  void Free();
  // Frees an owned block, then points at the caller's bytes (external). The caller keeps them
  // alive while the buffer refers to them.
  void Attach(const void* bytes, int64_t byteCount);
  // Gives the block byteCount bytes, keeping the contents up to the smaller size. An external
  // block is copied into an owned one first: outside memory is never reallocated.
  void Resize(int64_t byteCount);

  // Length of the zero-terminated 8-bit text at offset, without the terminator. Throws
  // ZException "Invalid buffer GetStringLength call." when offset is not inside the block, and
  // "Not a terminated string for GetStringLength." when no zero byte follows inside it.
  // In line, as is CheckRange: a document's parse asks for each of its values.
  int64_t GetStringLength(int64_t offset) const {
    if (offset >= 0 && offset < size) {
      if (const void* zero = std::memchr(data + offset, 0, static_cast<size_t>(size - offset)))
        return static_cast<const uint8_t*>(zero) - (data + offset);
    }
    ThrowNoString(offset);
  }
  // Throws ZException "Data range not available." unless [offset, offset + length) lies inside
  // the block.
  void CheckRange(int64_t offset, int64_t length) const {
    if (offset < 0 || length < 0 || offset > size || length > size - offset) ThrowNoRange();
  }

  uint8_t* data = nullptr;
  int64_t size = 0;
  bool external = false;

 private:
  // The errors of GetStringLength at offset and of CheckRange.
  [[noreturn]] void ThrowNoString(int64_t offset) const;
  [[noreturn]] static void ThrowNoRange();
};

static_assert(sizeof(ZByteBuffer) == 24);
