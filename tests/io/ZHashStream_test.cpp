#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZMD5Stream.h"
#include "io/ZRIPEMD160Stream.h"
#include "tests/core/ZCaught.h"

namespace {

std::string HexDigest(const ZMemoryStream& s) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (int64_t i = 0; i < const_cast<ZMemoryStream&>(s).GetSize(); ++i) {
    out += kDigits[s.GetData()[i] >> 4];
    out += kDigits[s.GetData()[i] & 15];
  }
  return out;
}

// Digest of message written in pieces of the given size (the whole message when piece is 0).
std::string Digest(ZHashStream& hash, const std::string& message, size_t piece = 0) {
  hash.Reset();
  if (piece == 0) piece = message.size() + 1;
  for (size_t i = 0; i < message.size(); i += piece)
    hash.Write(message.data() + i, static_cast<int64_t>(std::min(piece, message.size() - i)));
  hash.Finish();
  ZMemoryStream out;
  hash.WriteDigest(out);
  EXPECT_EQ(out.GetSize(), hash.GetDigestSize());
  return HexDigest(out);
}

struct Vector {
  std::string message;
  const char* md5;
  const char* ripemd160;
};

const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0",
     "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b",
     "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f", "b0e20b6e3116640286ed3a87a5713079b21f5189"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
    // 56 bytes: the length no longer fits in the first padded block.
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
     "52783243c1697bdbe16d37f97f68f08325dc1528"},
};

TEST(ZHashStream, PublishedVectorsWholeAndInPieces) {
  ZMD5Stream md5;
  ZRIPEMD160Stream ripemd;
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(v.message.substr(0, 64));
    for (size_t piece : {size_t{0}, size_t{1}, size_t{63}, size_t{65}}) {
      if (piece == 1 && v.message.size() > 1000)
        continue;  // a million single-byte writes add nothing
      EXPECT_EQ(Digest(md5, v.message, piece), v.md5) << "piece " << piece;
      EXPECT_EQ(Digest(ripemd, v.message, piece), v.ripemd160) << "piece " << piece;
    }
  }
}

TEST(ZHashStream, StartOffsetGivesAnotherDigest) {
  ZMD5Stream plain;
  ZMD5Stream shifted(7);
  for (const char* message : {"", "abc"})
    EXPECT_NE(Digest(plain, message), Digest(shifted, message));
  shifted.SetStartOffset(0);
  EXPECT_EQ(Digest(shifted, "abc"), "900150983cd24fb0d6963f7d28e17f72");
}

class NoBlockSize : public ZHashStream {
 public:
  void WriteDigest(ZStream&) override {}
  int32_t GetDigestSize() const override { return 0; }
};

TEST(ZHashStream, WriteOnlyAndMustBeInitialised) {
  NoBlockSize unset;
  const ZException e = Caught([&] { unset.Write("x", 1); });
  EXPECT_EQ(e.GetMessage(), ZString("Cryptographic hash stream has not been initialized."));
  EXPECT_EQ(e.GetCode(), ZException::kStreamNotSetUp);

  ZRIPEMD160Stream hash;
  char byte;
  EXPECT_EQ(Caught([&] { hash.Read(&byte, 1); }).GetMessage(),
            ZString("Service \"read from stream\" is not implemented."));
  EXPECT_EQ(Caught([&] { hash.GetSize(); }).GetCode(), ZException::kServiceNotOffered);
  EXPECT_TRUE(hash.IsOpen());
}

}  // namespace
