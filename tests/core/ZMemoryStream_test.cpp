#include "core/ZMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ZException.h"
#include "core/ZTestStreams.h"

namespace {

TEST(ZMemoryStream, GrowsExactlyFirstThenByPowersOfTwo) {
  ZMemoryStream stream;
  const char ten[10] = {};
  std::vector<int64_t> capacities;
  for (int i = 0; i < 3; ++i) {
    stream.Write(ten, 10);
    capacities.push_back(stream.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int64_t>{10, 32, 32}));
  EXPECT_EQ(stream.GetSize(), 30);

  ZMemoryStream once;
  const std::string thousand(1000, 'x');
  once.Write(thousand.data(), 1000);
  EXPECT_EQ(once.GetCapacity(), 1000);
}

TEST(ZMemoryStream, SeekClampsToTheDataAndWritesAppendThere) {
  ZMemoryStream stream;
  stream.Write("0123456789", 10);
  stream.Seek(50, 0);
  EXPECT_EQ(stream.GetPosition(), 10);
  stream.Seek(-3, 0);
  EXPECT_EQ(stream.GetPosition(), 0);
  stream.Seek(-2, 2);
  EXPECT_EQ(stream.GetPosition(), 8);
  stream.Seek(10, 0);
  stream.Write("ab", 2);
  EXPECT_EQ(stream.GetSize(), 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 12), "0123456789ab");
  EXPECT_THROW(stream.Seek(0, 3), ZException);
}

TEST(ZMemoryStream, ReadsToTheEnd) {
  ZMemoryStream stream;
  stream.Write("abcdef", 6);
  stream.Seek(2, 0);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 4);
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_TRUE(stream.IsEnd());
  EXPECT_EQ(stream.Read(buffer, 8), 0);
}

TEST(ZMemoryStream, NegativeSizesAreRefused) {
  ZMemoryStream stream;
  char buffer[4];
  const std::pair<std::function<void()>, ZString> cases[] = {
      {[&] { stream.Write(buffer, -1); }, "Trying to write a block of negative size."},
      {[&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size."},
      {[&] { stream.ReadLine(buffer, -1); }, "Trying to read a string of negative size."},
  };
  for (const auto& [call, message] : cases) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), message);
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(ZMemoryStream, AttachedStorageIsUsedInPlaceAndNeverOutgrown) {
  char block[8] = "abcdefg";
  {
    ZMemoryStream stream;
    stream.Attach(block, 8);
    EXPECT_TRUE(stream.IsExternal());
    EXPECT_EQ(stream.GetSize(), 8);
    stream.Seek(2, 0);
    stream.Write("XY", 2);
    EXPECT_EQ(std::string(block, 7), "abXYefg");
    // A write past the block is refused whole: nothing changes, nothing is reallocated.
    stream.Seek(6, 0);
    try {
      stream.Write("1234", 4);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetCode(), 256);
    }
    EXPECT_EQ(stream.GetPosition(), 6);
    EXPECT_EQ(stream.GetSize(), 8);
    EXPECT_EQ(stream.GetData(), reinterpret_cast<uint8_t*>(block));
    EXPECT_EQ(std::string(block, 7), "abXYefg");
  }
  // Destroying the stream left the outside memory alone.
  EXPECT_EQ(std::string(block, 7), "abXYefg");
}

TEST(ZMemoryStream, ClearEmptiesTheStream) {
  ZMemoryStream stream;
  stream.Write("abc", 3);
  stream.Clear();
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_EQ(stream.GetData(), nullptr);
}

}  // namespace

namespace {

TEST(ZMemoryStream, DetachHandsOverExactlyTheData) {
  ZMemoryStream stream;
  const char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < 3; ++i) stream.Write(ten, 10);
  EXPECT_EQ(stream.GetCapacity(), 32);
  const ZByteBuffer data = stream.Detach();
  EXPECT_EQ(data.size, 30);
  EXPECT_FALSE(data.external);
  EXPECT_EQ(data.data[29], 10);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_EQ(stream.GetData(), nullptr);
}

TEST(ZMemoryStream, AttachedBufferIsReadInPlaceAndDetachedAsExternal) {
  char block[4] = {'a', 'b', 'c', 'd'};
  ZByteBuffer buffer;
  buffer.Attach(block, 4);
  ZMemoryStream stream;
  stream.AttachBuffer(buffer);
  EXPECT_EQ(stream.ReadAllText(false), ZString("abcd"));
  const ZByteBuffer view = stream.Detach();
  EXPECT_TRUE(view.external);
  EXPECT_EQ(view.data, reinterpret_cast<uint8_t*>(block));
  EXPECT_EQ(view.size, 4);
}

// Reading straight into the storage leaves what a copy through the stream's own writes leaves:
// over data already there, from a source of short pieces, up to a count, into storage of its own
// or someone else's.
TEST(ZMemoryStream, WritingFromASourceLeavesWhatACopyLeaves) {
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  struct WriteFromCase {
    int64_t piece;
    int64_t maxCount;
    int64_t startAt;
  };
  for (const WriteFromCase c : {WriteFromCase{INT64_MAX, ZStream::kCopyAll, 0}, WriteFromCase{1000, ZStream::kCopyAll, 5},
                                WriteFromCase{65536, 150000, 3}, WriteFromCase{7, 20, 1}, WriteFromCase{100, 0, 2}}) {
    ZMemoryStream copied;
    ZMemoryStream read;
    for (ZMemoryStream* stream : {&copied, &read}) {
      stream->Write("abcdef", 6);
      stream->Seek(c.startAt, 0);
    }
    ZTestSource first(bytes, c.piece);
    ZTestSource second(bytes, c.piece);
    const int64_t copiedCount = first.CopyTo(copied, c.maxCount);
    EXPECT_EQ(read.WriteFrom(second, c.maxCount), copiedCount) << c.piece;
    EXPECT_EQ(Contents(read), Contents(copied)) << c.piece;
    EXPECT_EQ(read.GetPosition(), copied.GetPosition()) << c.piece;
  }

  char block[64];
  ZMemoryStream attached;
  attached.Attach(block, sizeof block);
  ZTestSource exact(bytes.substr(0, sizeof block), 10);
  EXPECT_EQ(attached.WriteFrom(exact, ZStream::kCopyAll), 64);
  EXPECT_EQ(std::memcmp(block, bytes.data(), sizeof block), 0);
}

}  // namespace
