#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "io/ZBzip2Stream.h"
#include "core/ZZlibStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

std::string Sample(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  static const char* const kWords[] = {"lowdrift ", "filter ", "gain ", "0.25 ", "\x01\xFF", "\n"};
  while (text.size() < size) text += kWords[random() % 6];
  text.resize(size);
  return text;
}

// Compresses data in pieces of writePiece bytes into a memory stream.
template <class Stream>
std::string Compress(const std::string& data, bool scramble, size_t writePiece) {
  ZMemoryStream packed;
  Stream stream;
  if constexpr (std::is_same_v<Stream, ZZlibStream>) stream.SetScramble(scramble);
  stream.Init(&packed, true, 100);
  for (size_t i = 0; i < data.size(); i += writePiece)
    stream.Write(data.data() + i, static_cast<int64_t>(std::min(writePiece, data.size() - i)));
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(data.size()));
  stream.Finish();
  stream.End();
  return Contents(packed);
}

// Decompresses everything, reading pieces of readPiece bytes from a source that gives its bytes
// in pieces of sourcePiece.
template <class Stream>
std::string Decompress(const std::string& packed, bool scramble, int64_t readPiece,
                       int64_t sourcePiece) {
  ZTestSource source(packed, sourcePiece);
  Stream stream;
  if constexpr (std::is_same_v<Stream, ZZlibStream>) stream.SetScramble(scramble);
  stream.Init(&source, false, 100);
  std::string out;
  std::string buffer(static_cast<size_t>(readPiece), 0);
  for (int64_t n; (n = stream.Read(buffer.data(), readPiece)) > 0;)
    out.append(buffer.data(), static_cast<size_t>(n));
  EXPECT_TRUE(stream.IsEnd());
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(out.size()));
  return out;
}

// Reads a decompressing stream over bytes until it throws; returns the exception.
template <class Stream>
ZException ReadUntilFailure(const std::string& bytes) {
  ZTestSource source(bytes);
  Stream stream;
  stream.Init(&source, false, 100);
  char buffer[8192];
  return Caught([&] {
    while (stream.Read(buffer, sizeof buffer) > 0) {
    }
  });
}

struct RoundTrip {
  size_t size;
  size_t writePiece;
  int64_t readPiece;
  int64_t sourcePiece;
};

const RoundTrip kRoundTrips[] = {
    {0, 1, 10, 4096},
    {1, 1, 1, 1},
    {5000, 7, 100, 13},
    {70000, 65536, 4096, 4096},
    {200000, 200000, 65536, 100000},
};

TEST(ZZlibStream, RoundTripsWithAndWithoutScrambling) {
  for (bool scramble : {false, true}) {
    for (const RoundTrip& r : kRoundTrips) {
      const std::string data = Sample(r.size, static_cast<uint32_t>(r.size));
      const std::string packed = Compress<ZZlibStream>(data, scramble, r.writePiece);
      EXPECT_EQ(Decompress<ZZlibStream>(packed, scramble, r.readPiece, r.sourcePiece), data)
          << "size " << r.size << " scramble " << scramble;
    }
  }
}

TEST(ZZlibStream, WritesRealZlibDataAtLevelNine) {
  const std::string data = Sample(100000, 1);
  const std::string packed = Compress<ZZlibStream>(data, false, 4096);
  // The raw library reads it back, and it is what the library itself makes at level 9.
  std::string out(data.size(), 0);
  uLongf outSize = out.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                       reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  EXPECT_EQ(out, data);
  std::string reference(compressBound(data.size()), 0);
  uLongf referenceSize = reference.size();
  compress2(reinterpret_cast<Bytef*>(reference.data()), &referenceSize,
            reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
  reference.resize(referenceSize);
  EXPECT_EQ(packed, reference);
}

TEST(ZZlibStream, MegabyteOfZeros) {
  const std::string zeros(1 << 20, 0);
  const std::string packed = Compress<ZZlibStream>(zeros, false, 1 << 20);
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);  // the zlib header
  EXPECT_EQ(Decompress<ZZlibStream>(packed, false, 1 << 20, 4096), zeros);
}

TEST(ZZlibStream, ReadingPastTheReadLimitThrows) {
  const std::string packed = Compress<ZZlibStream>(std::string(5000, 'a'), false, 5000);
  for (const int64_t limit : {int64_t{5000}, int64_t{4999}}) {
    ZTestSource source(packed);
    ZZlibStream stream;
    stream.SetReadLimit(limit);
    stream.Init(&source, false, 100);
    std::string buffer(1000, 0);
    const auto readAll = [&] {
      while (stream.Read(buffer.data(), 1000) > 0) {
      }
    };
    if (limit == 5000) {
      readAll();
      EXPECT_EQ(stream.GetPosition(), 5000);
      continue;
    }
    const ZException e = Caught(readAll);
    EXPECT_EQ(e.GetMessage(), ZString("The inflated data is larger than 4999 bytes."));
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST(ZZlibStream, ScrambledBytesDifferAndNeedTheScrambler) {
  const std::string data = Sample(3000, 2);
  const std::string plain = Compress<ZZlibStream>(data, false, 3000);
  const std::string scrambled = Compress<ZZlibStream>(data, true, 3000);
  ASSERT_EQ(plain.size(), scrambled.size());
  EXPECT_NE(plain, scrambled);
  EXPECT_THROW(Decompress<ZZlibStream>(scrambled, false, 100, 4096), ZException);
}

TEST(ZZlibStream, ReadsAtTheEndGiveWhatIsLeftThenNothing) {
  const std::string packed = Compress<ZZlibStream>("hello", false, 5);
  ZTestSource source(packed);
  ZZlibStream stream;
  stream.Init(&source, false, 100);
  char buffer[16];
  EXPECT_EQ(stream.Read(buffer, 16), 5);
  EXPECT_TRUE(stream.IsEnd());
  EXPECT_EQ(stream.Read(buffer, 16), 0);
}

TEST(ZZlibStream, BrokenInputThrowsTheContentMessage) {
  const std::string packed = Compress<ZZlibStream>(Sample(5000, 3), false, 5000);
  struct Case {
    std::string bytes;
    int32_t code;
  };
  const Case cases[] = {
      {"", 0},                                   // the inner stream is empty
      {packed.substr(0, packed.size() / 2), 0},  // it ends before the compressed data does
      {std::string(64, '\x5A'), 256},            // garbage
      {packed.substr(0, 2) + std::string(40, '\xFF'), 256},
  };
  for (const Case& c : cases) {
    const ZException e = ReadUntilFailure<ZZlibStream>(c.bytes);
    EXPECT_EQ(e.GetMessage(), ZString("Source compressed stream has invalid content."));
    EXPECT_EQ(e.GetCode(), c.code);
  }
}

TEST(ZZlibStream, UnfinishedCompressorCannotBeEndedButCanBeDestroyed) {
  ZMemoryStream packed;
  {
    ZZlibStream stream;
    stream.Init(&packed, true, 100);
    stream.Write("abc", 3);
    const ZException e = Caught([&] { stream.Init(&packed, true, 100); });
    EXPECT_EQ(e.GetMessage(), ZString("ZLIB stream has not been terminated."));
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST(ZZlibStream, SeekSkipsForwardOnly) {
  const std::string data = Sample(1000, 4);
  const std::string packed = Compress<ZZlibStream>(data, true, 1000);
  ZTestSource source(packed);
  ZZlibStream stream;
  stream.SetScramble(true);
  stream.Init(&source, false, 100);
  stream.Seek(100, 0);
  EXPECT_EQ(stream.GetPosition(), 100);
  char byte;
  EXPECT_EQ(stream.Read(&byte, 1), 1);
  EXPECT_EQ(byte, data[100]);
  const ZException e = Caught([&] { stream.Seek(0, 0); });
  EXPECT_EQ(e.GetMessage(), ZString("Service \"backward seek in a stream\" is not implemented."));
}

TEST(ZZlibStream, OwnedInnerStreamIsDeleted) {
  ZZlibStream stream;
  stream.SetOwnsInner(true);
  stream.Init(new ZMemoryStream, true, 100);  // ASan reports a leak if it is not deleted
  stream.Write("x", 1);
  stream.Finish();
  EXPECT_NE(stream.GetSubstream(), nullptr);
}

TEST(ZBzip2Stream, RoundTrips) {
  for (const RoundTrip& r : kRoundTrips) {
    const std::string data = Sample(r.size, static_cast<uint32_t>(r.size) + 7);
    const std::string packed = Compress<ZBzip2Stream>(data, false, r.writePiece);
    EXPECT_EQ(packed.substr(0, 4), "BZh9");
    EXPECT_EQ(Decompress<ZBzip2Stream>(packed, false, r.readPiece, r.sourcePiece), data)
        << "size " << r.size;
  }
}

TEST(ZBzip2Stream, LevelMapsToBlockSize) {
  const std::pair<int32_t, int32_t> cases[] = {{100, 9}, {5, 1}, {1, 1}, {55, 5}, {500, 9}};
  for (const auto& [level, blockSize] : cases) {
    ZMemoryStream packed;
    ZBzip2Stream stream;
    stream.Init(&packed, true, level);
    EXPECT_EQ(stream.GetBlockSize(), blockSize) << level;
    stream.Finish();
  }
}

TEST(ZBzip2Stream, BrokenInputAndUnfinishedEnd) {
  const std::string packed = Compress<ZBzip2Stream>(Sample(5000, 5), false, 5000);
  const std::pair<std::string, int32_t> cases[] = {
      {"", 0}, {packed.substr(0, packed.size() / 2), 0}, {"BZh9" + std::string(60, 'x'), 256}};
  for (const auto& [bytes, code] : cases) {
    const ZException e = ReadUntilFailure<ZBzip2Stream>(bytes);
    EXPECT_EQ(e.GetMessage(), ZString("Source compressed stream has invalid content."));
    EXPECT_EQ(e.GetCode(), code);
  }
  ZMemoryStream target;
  ZBzip2Stream stream;
  stream.Init(&target, true, 100);
  stream.Write("abc", 3);
  EXPECT_EQ(Caught([&] { stream.End(); }).GetMessage(),
            ZString("BZIP2 stream has not been terminated."));
}

TEST(ZCompressionStreams, CombineWithEachOther) {
  // bzip2 inside zlib inside bzip2, scrambled and not: every layer gives back what it took.
  const std::string data = Sample(30000, 6);
  for (bool scramble : {false, true}) {
    ZMemoryStream outer;
    {
      ZBzip2Stream b1;
      b1.Init(&outer, true, 100);
      ZZlibStream z;
      z.SetScramble(scramble);
      z.Init(&b1, true, 100);
      ZBzip2Stream b2;
      b2.Init(&z, true, 50);
      b2.Write(data.data(), static_cast<int64_t>(data.size()));
      b2.Finish();
      z.Finish();
      b1.Finish();
    }
    outer.Seek(0, 0);
    ZBzip2Stream b1;
    b1.Init(&outer, false, 100);
    ZZlibStream z;
    z.SetScramble(scramble);
    z.Init(&b1, false, 100);
    ZBzip2Stream b2;
    b2.Init(&z, false, 100);
    std::string out(data.size() + 10, 0);
    int64_t total = 0;
    for (int64_t n; (n = b2.Read(out.data() + total, 777)) > 0;) total += n;
    out.resize(static_cast<size_t>(total));
    EXPECT_EQ(out, data);
  }
}

}  // namespace
