#pragma once
// ZCryptoStream: the key handling shared by the framework's block-cipher streams. These ciphers
// obfuscate the framework's own data; they are not a protection, and nothing secret may rely on
// them.

#include <cstdint>

#include "io/ZBufferingStream.h"

class ZCryptoStream : public ZBufferingStream {
 public:
  ~ZCryptoStream() override;

  // Default: "Service "set crypto key length" is not implemented." (1).
  virtual void SetKeyLength(int32_t bits);
  virtual void GenerateKey(bool flag) = 0;
  virtual void WriteKey(ZStream& target, bool privatePart) = 0;
  virtual void ReadKey(ZStream& source, bool privatePart) = 0;
  // Default: "Service "set crypto-stream key in text form" is not implemented." (1).
  virtual void SetKeyText(const ZString& text);

 protected:
  ZCryptoStream() = default;
};
