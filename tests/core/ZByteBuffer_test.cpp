#include "core/ZByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/ZException.h"

namespace {

void ExpectThrows(const std::function<void()>& f, const ZString& message) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), message);
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(ZByteBuffer, CopiesNeverShareBytes) {
  ZByteBuffer empty;
  ZByteBuffer emptyCopy(empty);
  EXPECT_EQ(emptyCopy.size, 0);
  EXPECT_EQ(emptyCopy.data, nullptr);

  static const uint8_t outside[] = {1, 2, 3};
  ZByteBuffer attached;
  attached.Attach(outside, 3);
  ZByteBuffer copy(attached);
  EXPECT_FALSE(copy.external);
  EXPECT_NE(copy.data, outside);
  EXPECT_EQ(std::memcmp(copy.data, outside, 3), 0);
}

TEST(ZByteBuffer, AttachFreesAnOwnedBlockAndFreeLeavesOutsideBytesAlone) {
  ZByteBuffer buffer;
  buffer.Resize(16);  // owned; ASan reports it if Attach does not free it
  uint8_t outside[4] = {9, 9, 9, 9};
  buffer.Attach(outside, 4);
  EXPECT_TRUE(buffer.external);
  buffer.Free();
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.size, 0);
  EXPECT_FALSE(buffer.external);
  EXPECT_EQ(outside[0], 9);
}

TEST(ZByteBuffer, ResizeKeepsTheContentsAndCopiesOutsideBytesIntoAnOwnedBlock) {
  uint8_t outside[4] = {1, 2, 3, 4};
  ZByteBuffer buffer;
  buffer.Attach(outside, 4);
  buffer.Resize(6);
  EXPECT_FALSE(buffer.external);
  EXPECT_NE(buffer.data, outside);
  EXPECT_EQ(std::memcmp(buffer.data, outside, 4), 0);
  buffer.Resize(2);
  EXPECT_EQ(buffer.size, 2);
  EXPECT_EQ(buffer.data[1], 2);
}

TEST(ZByteBuffer, GetStringLengthChecksTheOffsetAndTheTerminator) {
  static const uint8_t text[] = {'a', 'b', 0, 'c', 'd'};
  ZByteBuffer buffer;
  buffer.Attach(text, 5);
  EXPECT_EQ(buffer.GetStringLength(0), 2);
  EXPECT_EQ(buffer.GetStringLength(2), 0);
  for (int64_t offset : {int64_t{-1}, int64_t{5}})
    ExpectThrows([&] { buffer.GetStringLength(offset); }, "Invalid buffer GetStringLength call.");
  ExpectThrows([&] { buffer.GetStringLength(3); }, "Not a terminated string for GetStringLength.");
}

TEST(ZByteBuffer, CheckRangeAcceptsExactlyTheBlock) {
  ZByteBuffer buffer;
  buffer.Resize(8);
  buffer.CheckRange(0, 8);
  buffer.CheckRange(8, 0);
  buffer.CheckRange(3, 5);
  const struct {
    int64_t offset, length;
  } bad[] = {{3, 6}, {0, -1}, {-1, 1}, {9, 0}, {1, INT64_MAX}};
  for (const auto& range : bad)
    ExpectThrows([&] { buffer.CheckRange(range.offset, range.length); },
                 "Data range not available.");
}

}  // namespace
