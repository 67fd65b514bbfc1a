#pragma once
// ZBufferingStream: bridges block ciphers and streams. Written bytes are collected into a plain
// block and every full block is encrypted and written to the inner stream; reads take whole cipher
// blocks from the inner stream, decrypt them and hand the plain bytes out in any piece sizes. The
// block mode decides how blocks are prepared around the cipher. A stream either writes or reads.
//
// The subclass sets the block sizes, the mode and the inner stream with SetUp and implements the
// two block operations; the inner stream is neither finished nor deleted here.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStream.h"
#include "io/ZBlockMode.h"

class ZBufferingStream : public ZStream {
 public:
  ~ZBufferingStream() override;

  void Write(const void* data, int64_t size) override;
  int64_t Read(void* buffer, int64_t size) override;

  // Writes the collected partial block; a writer calls it once after its last Write.
  virtual void Finish();
  virtual void EncryptBlock(const uint8_t* plain, uint8_t* cipher) = 0;
  virtual void DecryptBlock(const uint8_t* cipher, uint8_t* plain) = 0;

 protected:
  ZBufferingStream() = default;
  // Both block sizes must be positive before the stream is used; the mode is initialised here.
  void SetUp(ZStream* inner, int32_t plainBlockSize, int32_t cipherBlockSize,
             std::unique_ptr<ZBlockMode> mode);

 private:
  void CheckSetUp() const;
  // Passes the first length bytes of the plain block through the mode and the cipher to the inner
  // stream.
  void WriteBlock(int32_t length);
  int32_t PlainSize() const noexcept { return static_cast<int32_t>(plain_.size()); }
  int32_t CipherSize() const noexcept { return static_cast<int32_t>(cipher_.size()); }

  ZStream* inner_ = nullptr;
  std::vector<uint8_t> plain_;
  std::vector<uint8_t> cipher_;
  int32_t plainPosition_ = 0;
  int32_t cipherPosition_ = 0;
  int32_t cipherLength_ = 0;  // length of a short final block passed on without decryption
  std::unique_ptr<ZBlockMode> mode_;
};
