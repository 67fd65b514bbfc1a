#pragma once
// ZFileStream: a read and write stream over a file opened through the C runtime's buffered file
// functions (UTF-8 paths, 64-bit offsets); ZConsoleStream: the same over the process's standard
// input and output.

#include <cstdint>
#include <cstdio>

#include "core/ZStream.h"

// The C runtime's message for its current error number.
ZString GetCrtErrorText();

class ZFileStream : public ZStream {
 public:
  // Open flags, combined by or.
  static constexpr int32_t kRead = 1;       // an existing file, read only
  static constexpr int32_t kReadWrite = 2;  // an existing file, read and write
  static constexpr int32_t kCreate = 4;     // with kReadWrite: the file is made anew
  // With kReadWrite: a new file with a unique name in the folder of the path given, made
  // exclusively (no other caller can have made or opened it); GetName() then names it.
  static constexpr int32_t kCreateUnique = 8;

  // Opens path with flags; a failure leaves nothing behind and passes the exception on.
  ZFileStream(const ZString& path, int32_t flags);
  ~ZFileStream() override;

  // Opens a file and returns its size. An empty path opens the current name again. Failures:
  // "File "{0}" could not be opened. ..." or, with kCreate or kCreateUnique, "File "{0}" could not
  // be created. ..." (257), carrying the C runtime's error text.
  int64_t Open(const ZString& path, int32_t flags);
  // Closes the handles; the name stays, so later messages still name the file. A write-back
  // that fails here (a full disk shows at the last flush) throws "Error writing to file ...";
  // the handles are closed all the same.
  void Close();
  // Flushes and has the system put the data on the disk; failures as Flush.
  void FlushToDisk();
  const ZString& GetName() const noexcept { return name_; }

  void Write(const void* data, int64_t size) override;
  int64_t Read(void* buffer, int64_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  // Hands the buffer to the system; a failure throws "Error writing to file "{0}", error "{1}"."
  void Flush() override;
  // True once the position reaches the size measured at open; writes do not move that mark.
  bool IsEnd() override;
  // Cuts (or extends with zeros) the file at the current position.
  void Truncate() override;
  int64_t GetSize() override;
  bool IsOpen() override { return reader_ != nullptr || writer_ != nullptr; }

 protected:
  // A stream over handles that belong to someone else (the console).
  ZFileStream(std::FILE* reader, std::FILE* writer) noexcept : reader_(reader), writer_(writer) {}
  void CheckOpen() const;
  // Close for the destructor and a new open: failures go unheard.
  void Release() noexcept;
  [[noreturn]] void ThrowFileError(const char* what) const;
  [[noreturn]] void ThrowSystemError(const char* what, int error) const;
  [[noreturn]] void ThrowOpenError(int32_t flags, int error) const;
  std::FILE* OpenUnique();

  ZString name_;
  int64_t sizeAtOpen_ = 0;
  std::FILE* reader_ = nullptr;
  std::FILE* writer_ = nullptr;
};

// The process's standard input and output as a stream. Lines end in a single LF; the handles
// belong to the process and are never closed.
class ZConsoleStream : public ZFileStream {
 public:
  ZConsoleStream() noexcept : ZFileStream(stdin, stdout) {}
  ~ZConsoleStream() override;

  void Write(const void* data, int64_t size) override;
  int64_t Read(void* buffer, int64_t size) override;
  // One line of standard input without its CR and LF; never kLineTooLong.
  int32_t ReadLine(char* buffer, int64_t size) override;
  void WriteLine(const ZString& text) override;
};
