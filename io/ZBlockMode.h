#pragma once
// Block modes: how a block is prepared before and after a block cipher (chaining, padding, the
// short last block), so that one cipher stream can be combined with different modes.
//
// BeforeEncrypt and BeforeDecrypt return true when the block is to go through the cipher, and
// false when they have already turned a short block into its final form; length is then the
// number of bytes of that form.

#include <cstdint>
#include <vector>

class ZBlockMode {
 public:
  virtual ~ZBlockMode() = default;
  virtual void Init(int32_t plainBlockSize, int32_t cipherBlockSize) = 0;
  virtual bool BeforeEncrypt(uint8_t* plain, int32_t& length) = 0;
  // Returns the number of cipher bytes to write.
  virtual int32_t AfterEncrypt(uint8_t* cipher) = 0;
  virtual bool BeforeDecrypt(uint8_t* cipher, int32_t& length) = 0;
  // Returns the number of plain bytes the block gives.
  virtual int32_t AfterDecrypt(uint8_t* plain) = 0;
};

// Every block, the last one too, is padded with zeros and goes through the cipher.
class ZZeroPadBlockMode : public ZBlockMode {
 public:
  void Init(int32_t plainBlockSize, int32_t cipherBlockSize) override;
  bool BeforeEncrypt(uint8_t* plain, int32_t& length) override;
  int32_t AfterEncrypt(uint8_t*) override { return cipherBlockSize_; }
  bool BeforeDecrypt(uint8_t*, int32_t&) override { return true; }
  int32_t AfterDecrypt(uint8_t*) override { return plainBlockSize_; }

 private:
  int32_t plainBlockSize_ = 0;
  int32_t cipherBlockSize_ = 0;
};

// Chaining in the manner of CBC with a chaining value that starts at zeros. A short last block is
// XORed with the previous plain block (zeros when the data is shorter than one block) without
// going through the cipher, so its length is preserved.
class ZChainedBlockMode : public ZBlockMode {
 public:
  void Init(int32_t plainBlockSize, int32_t cipherBlockSize) override;
  bool BeforeEncrypt(uint8_t* plain, int32_t& length) override;
  int32_t AfterEncrypt(uint8_t* cipher) override;
  bool BeforeDecrypt(uint8_t* cipher, int32_t& length) override;
  int32_t AfterDecrypt(uint8_t* plain) override;

 private:
  int32_t plainBlockSize_ = 0;
  int32_t cipherBlockSize_ = 0;
  int32_t chainLength_ = 0;
  std::vector<uint8_t> previousPlain_;
  std::vector<uint8_t> previousCipher_;
};
