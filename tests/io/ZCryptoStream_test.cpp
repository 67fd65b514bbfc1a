#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZBlowfishStream.h"
#include "io/ZRSAStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

std::string Block(ZBlowfishStream& cipher, const std::string& plain) {
  std::string out(8, 0);
  cipher.EncryptBlock(reinterpret_cast<const uint8_t*>(plain.data()),
                      reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

// Expected values come from an independent Blowfish with each block's two halves byte-swapped
// around it, since this stream reads and stores the halves little-endian.
TEST(ZBlowfishStream, PublishedCipherInLittleEndianHalves) {
  ZMemoryStream sink;
  ZBlowfishStream zeroKey(&sink);
  // The published all-zero vector 4EF99745 6198DD78, each half stored lowest byte first.
  EXPECT_EQ(Hex(Block(zeroKey, std::string(8, 0))), "4597f94e78dd9861");

  std::string key(56, 0);
  for (int i = 0; i < 56; ++i) key[static_cast<size_t>(i)] = static_cast<char>(i + 1);
  ZMemoryStream keySource;
  keySource.Write(key.data(), 56);
  keySource.Seek(0, 0);
  ZBlowfishStream keyed(&sink);
  keyed.ReadKey(keySource, false);
  EXPECT_EQ(Hex(Block(keyed, "Lowdrift")), "ff15f4932dc50d67");
  std::string back(8, 0);
  keyed.DecryptBlock(reinterpret_cast<const uint8_t*>(Block(keyed, "Lowdrift").data()),
                     reinterpret_cast<uint8_t*>(back.data()));
  EXPECT_EQ(back, "Lowdrift");
}

TEST(ZBlowfishStream, ChainedStreamWithShortLastBlock) {
  const std::string message = "twenty bytes of text";
  ZMemoryStream target;
  ZBlowfishStream writer(&target);
  writer.SetKeyFromText("Lowdrift obfuscation key");
  writer.Write(message.data(), 7);
  writer.Write(message.data() + 7, 13);
  writer.Finish();
  const std::string cipher = Contents(target);
  EXPECT_EQ(Hex(cipher), "119eb3adcbcb4d56b364d2a9417da5680d111d07");
  // The 4 trailing bytes are the plain tail XORed with the start of the last full plain block.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(cipher[16 + i], static_cast<char>(message[16 + i] ^ message[8 + i]));

  target.Seek(0, 0);
  ZBlowfishStream reader(&target);
  reader.SetKeyFromText("Lowdrift obfuscation key");
  std::string plain(32, 0);
  EXPECT_EQ(reader.Read(plain.data(), 32), 20);
  EXPECT_EQ(plain.substr(0, 20), message);
}

TEST(ZBlowfishStream, KeyTexts) {
  ZMemoryStream sink;
  ZBlowfishStream a(&sink), b(&sink);
  const std::string sixty(60, 'k');
  a.SetKeyFromText(ZString::FromCString(sixty.substr(0, 56).c_str()));
  b.SetKeyFromText(ZString::FromCString(sixty.c_str()));
  EXPECT_EQ(Block(a, "abcdefgh"), Block(b, "abcdefgh"));
  b.SetKeyFromText(ZString());
  EXPECT_EQ(Hex(Block(b, std::string(8, 0))), "4597f94e78dd9861");
  ZMemoryStream key;
  b.WriteKey(key, false);
  EXPECT_EQ(Contents(key), std::string(56, 0));

  a.GenerateKey(false);
  b.GenerateKey(false);
  EXPECT_NE(Block(a, "abcdefgh"), Block(b, "abcdefgh"));

  EXPECT_EQ(Caught([&] { a.SetKeyLength(128); }).GetMessage(),
            ZString("Service \"set crypto key length\" is not implemented."));
  EXPECT_EQ(Caught([&] { a.SetKeyText("x"); }).GetMessage(),
            ZString("Service \"set crypto-stream key in text form\" is not implemented."));
}

TEST(ZRSAStream, KeyLengthsAndBlockSizes) {
  ZMemoryStream sink;
  ZRSAStream rsa(&sink, 1000);
  EXPECT_EQ(rsa.GetKeyBytes(), 128);
  EXPECT_EQ(rsa.GetModulus().GetCount(), 32);
  ZMemoryStream key;
  rsa.WriteKey(key, true);
  EXPECT_EQ(key.GetSize(), 256);

  ZRSAStream unset(&sink, 0);
  EXPECT_EQ(Caught([&] { unset.Write("x", 1); }).GetCode(), ZException::kStreamNotSetUp);

  ZMemoryStream shortKey;
  shortKey.Write(std::string(200, 1).data(), 200);
  shortKey.Seek(0, 0);
  EXPECT_EQ(Caught([&] { rsa.ReadKey(shortKey, false); }).GetMessage(),
            ZString("Could not read the required data from stream."));
}

TEST(ZRSAStream, GeneratedKeyRoundTripsThroughTheStream) {
  ZMemoryStream target;
  ZRSAStream writer(&target, 1024);
  writer.GenerateKey(false);
  EXPECT_EQ(writer.GetPublicExponent(), ZBigInteger(65537));

  // Only the public half goes to the writer of the message; the private half reads it.
  ZMemoryStream publicKey, privateKey;
  writer.WriteKey(publicKey, false);
  writer.WriteKey(privateKey, true);
  publicKey.Seek(0, 0);
  privateKey.Seek(0, 0);
  ZRSAStream encryptor(&target, 1024);
  encryptor.ReadKey(publicKey, false);
  encryptor.Write("ten bytes!", 10);
  encryptor.Finish();
  EXPECT_EQ(target.GetSize(), 128);

  target.Seek(0, 0);
  ZRSAStream decryptor(&target, 1024);
  decryptor.ReadKey(privateKey, true);
  std::string plain(100, 'x');
  EXPECT_EQ(decryptor.Read(plain.data(), 100), 64);
  EXPECT_EQ(plain.substr(0, 64), std::string("ten bytes!") + std::string(54, 0));
}

TEST(ZRSAStream, RandomExponent) {
  ZMemoryStream sink;
  ZRSAStream rsa(&sink, 128);
  rsa.GenerateKey(true);
  EXPECT_NE(rsa.GetPublicExponent(), ZBigInteger(65537));
  const std::string plain = "8 bytes!";
  std::string cipher(16, 0), back(8, 0);
  rsa.EncryptBlock(reinterpret_cast<const uint8_t*>(plain.data()),
                   reinterpret_cast<uint8_t*>(cipher.data()));
  rsa.DecryptBlock(reinterpret_cast<const uint8_t*>(cipher.data()),
                   reinterpret_cast<uint8_t*>(back.data()));
  EXPECT_EQ(back, plain);
}

}  // namespace
