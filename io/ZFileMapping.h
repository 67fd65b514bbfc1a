#pragma once
// ZFileMapping: a read-only stream over a whole file mapped into memory, for large files that are
// read in place.

#include <cstdint>

#include "core/ZStream.h"

class ZFileMapping : public ZStream {
 public:
  ZFileMapping() noexcept = default;
  ~ZFileMapping() override;

  // Maps the whole file; the position is kept. Failures (code 0) name the step that failed:
  // opening, sizing, mapping (an empty file cannot be mapped) or viewing the file.
  void Open(const ZString& path);
  // Unmaps and closes; size and position stay.
  void Close() noexcept;
  const ZString& GetName() const noexcept { return name_; }
  // The mapped bytes, null when nothing is mapped.
  const uint8_t* GetView() const noexcept { return view_; }

  int64_t Read(void* buffer, int64_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  bool IsEnd() override { return position_ >= size_; }
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return view_ != nullptr; }

 private:
  [[noreturn]] void Fail(const char* before, const char* after) const;

  ZString name_;
  int fd_ = -1;
  uint8_t* view_ = nullptr;
  int64_t size_ = 0;
  int64_t position_ = 0;
};
