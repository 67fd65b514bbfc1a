#include "core/ZChunkedDeflateStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "core/ZMemoryStream.h"
#include "tests/core/ZTestStreams.h"

namespace {

// Text that repeats at every distance, so that matches reach back across piece boundaries.
std::string ChunkedSample(size_t size) {
  std::mt19937 random(3);
  static const char* const kWords[] = {"<Setting Id=\"", "Order 1 - Amp - Band ", "\" Key=\"",
                                       "0.33", "0.67", "\x02\xFF", "\n"};
  std::string text;
  while (text.size() < size) text += kWords[random() % 7];
  text.resize(size);
  return text;
}

std::string ChunkedPack(const std::string& data, size_t writePiece) {
  ZMemoryStream packed;
  ZChunkedDeflateStream stream(packed, 100);
  for (size_t i = 0; i < data.size(); i += writePiece)
    stream.Write(data.data() + i, static_cast<int64_t>(std::min(writePiece, data.size() - i)));
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(data.size()));
  stream.Finish();
  return Contents(packed);
}

std::string Level9(const std::string& data) {
  std::string packed(compressBound(data.size()), 0);
  uLongf size = packed.size();
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
  packed.resize(size);
  return packed;
}

}  // namespace

TEST(ZChunkedDeflateStream, OnePieceIsTheLibrarysOwnLevelNine) {
  const auto piece = static_cast<size_t>(ZChunkedDeflateStream::kPieceBytes);
  for (const size_t size : {size_t{0}, size_t{1}, size_t{5000}, piece}) {
    const std::string data = ChunkedSample(size);
    EXPECT_EQ(ChunkedPack(data, 1000), Level9(data)) << size;
  }
}

TEST(ZChunkedDeflateStream, PiecesJoinIntoOneStreamWhateverTheWrites) {
  const auto piece = static_cast<size_t>(ZChunkedDeflateStream::kPieceBytes);
  for (const size_t size : {piece + 1, 5 * piece, 13 * piece + 777}) {
    const std::string data = ChunkedSample(size);
    const std::string packed = ChunkedPack(data, 1024);
    std::string out(size, 0);
    uLongf outSize = out.size();
    // The library's one-call reader checks the header, the blocks and the checksum.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK)
        << size;
    EXPECT_EQ(outSize, size);
    EXPECT_EQ(out, data);
    // The same bytes for any write pattern and on every run, and primed pieces lose little
    // against one serial stream.
    EXPECT_EQ(ChunkedPack(data, 1), packed);
    EXPECT_EQ(ChunkedPack(data, size), packed);
    EXPECT_LT(packed.size(), Level9(data).size() * 102 / 100 + 64) << size;
  }
}
