#include "io/ZBufferingStream.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"

namespace {

// A toy cipher: each byte XORed with its place in the block and rotated one place along, so the
// chaining and the block boundaries show in the output.
class ToyCipherStream : public ZBufferingStream {
 public:
  ToyCipherStream(ZStream* inner, std::unique_ptr<ZBlockMode> mode, int32_t blockSize = 16)
      : size_(blockSize) {
    SetUp(inner, blockSize, blockSize, std::move(mode));
  }
  void EncryptBlock(const uint8_t* plain, uint8_t* cipher) override {
    for (int32_t i = 0; i < size_; ++i)
      cipher[(i + 1) % size_] = plain[i] ^ static_cast<uint8_t>(0xA0 + i);
  }
  void DecryptBlock(const uint8_t* cipher, uint8_t* plain) override {
    for (int32_t i = 0; i < size_; ++i)
      plain[i] = cipher[(i + 1) % size_] ^ static_cast<uint8_t>(0xA0 + i);
  }

 private:
  int32_t size_;
};

class Unset : public ZBufferingStream {
 public:
  void EncryptBlock(const uint8_t*, uint8_t*) override {}
  void DecryptBlock(const uint8_t*, uint8_t*) override {}
};

std::string Bytes(size_t n) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

template <class Mode>
std::string Encrypt(const std::string& data, size_t piece) {
  ZMemoryStream target;
  ToyCipherStream stream(&target, std::make_unique<Mode>());
  for (size_t i = 0; i < data.size(); i += piece)
    stream.Write(data.data() + i, static_cast<int64_t>(std::min(piece, data.size() - i)));
  stream.Finish();
  return std::string(reinterpret_cast<const char*>(target.GetData()),
                     static_cast<size_t>(target.GetSize()));
}

template <class Mode>
std::string Decrypt(const std::string& cipher, int64_t piece) {
  ZMemoryStream source;
  source.Write(cipher.data(), static_cast<int64_t>(cipher.size()));
  source.Seek(0, 0);
  ToyCipherStream stream(&source, std::make_unique<Mode>());
  std::string out;
  std::string buffer(static_cast<size_t>(piece), 0);
  for (int64_t n; (n = stream.Read(buffer.data(), piece)) > 0;)
    out.append(buffer.data(), static_cast<size_t>(n));
  return out;
}

TEST(ZBufferingStream, ZeroPaddingPadsTheLastBlock) {
  const std::string data = Bytes(20);
  const std::string cipher = Encrypt<ZZeroPadBlockMode>(data, 20);
  EXPECT_EQ(cipher.size(), 32u);
  EXPECT_EQ(Decrypt<ZZeroPadBlockMode>(cipher, 100), data + std::string(12, '\0'));
}

TEST(ZBufferingStream, ChainedModeKeepsTheLengthForAnyPieceSizes) {
  for (size_t length : {0u, 5u, 16u, 20u, 47u, 64u, 100u}) {
    const std::string data = Bytes(length);
    const std::string cipher = Encrypt<ZChainedBlockMode>(data, 7);
    EXPECT_EQ(cipher.size(), length);
    for (int64_t piece : {1, 7, 16, 100})
      EXPECT_EQ(Decrypt<ZChainedBlockMode>(cipher, piece), data) << length << "/" << piece;
  }
}

TEST(ZBufferingStream, ChainedModePassesShortDataUnchanged) {
  EXPECT_EQ(Encrypt<ZChainedBlockMode>("short", 5), "short");
}

TEST(ZBufferingStream, ChainingMakesEqualBlocksDiffer) {
  const std::string data(32, 'x');
  const std::string chained = Encrypt<ZChainedBlockMode>(data, 32);
  EXPECT_NE(chained.substr(0, 16), chained.substr(16, 16));
  const std::string padded = Encrypt<ZZeroPadBlockMode>(data, 32);
  EXPECT_EQ(padded.substr(0, 16), padded.substr(16, 16));
}

TEST(ZBufferingStream, FullBlockIsWrittenDuringWrite) {
  ZMemoryStream target;
  ToyCipherStream stream(&target, std::make_unique<ZChainedBlockMode>());
  const std::string data = Bytes(16);
  stream.Write(data.data(), 16);
  EXPECT_EQ(target.GetSize(), 16);
  stream.Finish();
  EXPECT_EQ(target.GetSize(), 16);
}

TEST(ZBufferingStream, PieceSizesDoNotChangeTheCipherBytes) {
  const std::string data = Bytes(77);
  for (size_t piece : {1u, 3u, 16u, 33u})
    EXPECT_EQ(Encrypt<ZChainedBlockMode>(data, piece), Encrypt<ZChainedBlockMode>(data, 77))
        << piece;
}

TEST(ZBufferingStream, UseBeforeSetUpIsRefused) {
  Unset stream;
  char byte = 0;
  for (const auto& call : std::vector<std::function<void()>>{[&] { stream.Write(&byte, 1); },
                                                             [&] { stream.Read(&byte, 1); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Buffering stream has not been initialized."));
      EXPECT_EQ(e.GetCode(), 258);
    }
  }
}

}  // namespace
