#pragma once
// ZRSAStream: an RSA block cipher over a target stream. A key of keyBytes bytes (a multiple of 8)
// turns plain blocks of keyBytes / 2 bytes into cipher blocks of keyBytes bytes; the last plain
// block is zero-padded, so deciphering yields whole plain blocks, padding included. Textbook RSA
// without message padding: obfuscation of the framework's own data, not protection (see
// ZCryptoStream).
//
// Keys are at most ZBigInteger::kMaxModulusWords * 32 (6464) bits.

#include <cstdint>

#include "core/ZBigInteger.h"
#include "io/ZCryptoStream.h"

class ZRSAStream : public ZCryptoStream {
 public:
  // keyBits 0 leaves the stream without a key length: writing or reading then throws the
  // buffering stream's not-initialised error.
  ZRSAStream(ZStream* target, int32_t keyBits);
  ~ZRSAStream() override;

  // keyBytes = ceil(bits / 64) * 8; reallocates the blocks and sizes e, d and n to keyBytes / 4
  // words.
  void SetKeyLength(int32_t bits) override;
  // A new key pair of the current length from random primes of half the length; e is 65537, or
  // a random prime of the full length with randomExponent.
  void GenerateKey(bool randomExponent) override;
  // n, then d (privatePart) or e: each word 4 bytes little-endian, least significant first.
  void WriteKey(ZStream& target, bool privatePart) override;
  // The same layout; the key length must be set first. A short word throws "Could not read the
  // required data from stream." (256).
  void ReadKey(ZStream& source, bool privatePart) override;

  void EncryptBlock(const uint8_t* plain, uint8_t* cipher) override;
  void DecryptBlock(const uint8_t* cipher, uint8_t* plain) override;

  int32_t GetKeyBytes() const noexcept { return keyBytes_; }
  const ZBigInteger& GetPublicExponent() const noexcept { return e_; }
  const ZBigInteger& GetModulus() const noexcept { return n_; }

 private:
  void Transform(const uint8_t* in, int32_t inWords, ZBigInteger& exponent, uint8_t* out,
                 int32_t outWords);

  ZStream* target_;
  int32_t keyBytes_ = 0;
  ZBigInteger e_;
  ZBigInteger d_;
  ZBigInteger n_;
  ZBigInteger input_;
  ZBigInteger output_;
};
