#pragma once
// ZBlowfishStream: the published Blowfish cipher (64-bit blocks, 16 rounds) over a target stream,
// chained CBC-fashion with an all-zero initial vector. Each block's halves are read and stored
// little-endian (bytes 0 to 3 the left half), which is the byte order of the framework's stored
// data, not that of the published test vectors. Keys are always 56 bytes, shorter ones
// zero-padded. Obfuscation, not protection: see ZCryptoStream.
//
// Until a key is set the tables are those of the all-zero key.

#include <cstdint>

#include "io/ZCryptoStream.h"

class ZBlowfishStream : public ZCryptoStream {
 public:
  static constexpr int32_t kKeySize = 56;

  explicit ZBlowfishStream(ZStream* target);
  ~ZBlowfishStream() override;

  // 56 bytes from the system's entropy source; the flag is ignored.
  void GenerateKey(bool flag) override;
  // The 56 key bytes; the flag is ignored.
  void WriteKey(ZStream& target, bool privatePart) override;
  // Up to 56 bytes over the key (a short read keeps the rest), then the key schedule.
  void ReadKey(ZStream& source, bool privatePart) override;
  // The low 8 bits of each of the first 56 units become the key bytes; the rest stay zero.
  virtual void SetKeyFromText(const ZString& text);

  void EncryptBlock(const uint8_t* plain, uint8_t* cipher) override;
  void DecryptBlock(const uint8_t* cipher, uint8_t* plain) override;

 private:
  void ScheduleKey() noexcept;
  uint32_t F(uint32_t x) const noexcept;
  // The 16 Feistel rounds and the two output subkeys; reverse runs the subkeys backwards.
  void Rounds(uint32_t& left, uint32_t& right, bool reverse) const noexcept;
  void TransformBlock(const uint8_t* in, uint8_t* out, bool reverse) const noexcept;

  uint8_t key_[kKeySize] = {};
  uint32_t p_[18];
  uint32_t s_[4][256];
};
