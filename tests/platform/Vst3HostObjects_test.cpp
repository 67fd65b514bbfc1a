#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vst3/Vst3HostLists.h"
#include "platform/vst3/Vst3MemoryStream.h"

namespace {

using namespace platform::vst3;

TEST(Vst3MemoryStream, WritesReadsAndSeeksLikeAFile) {
  auto stream = InterfacePtr<MemoryStream>::Adopt(new MemoryStream);
  char text[] = "Lowdrift";
  int32 count = -1;
  ASSERT_EQ(stream->write(text, 8, &count), kResultOk);
  EXPECT_EQ(count, 8);

  int64 at = -1;
  ASSERT_EQ(stream->seek(-3, IBStream::kIBSeekEnd, &at), kResultOk);
  EXPECT_EQ(at, 5);
  char piece[8] = {};
  ASSERT_EQ(stream->read(piece, 8, &count), kResultOk);
  EXPECT_EQ(count, 3);  // only what is left
  EXPECT_EQ(std::string(piece, 3), "ift");
  ASSERT_EQ(stream->read(piece, 8, &count), kResultOk);
  EXPECT_EQ(count, 0);

  // A write past the end fills the gap with zeros.
  ASSERT_EQ(stream->seek(2, IBStream::kIBSeekCur, &at), kResultOk);
  ASSERT_EQ(stream->write(text, 1, nullptr), kResultOk);
  EXPECT_EQ(std::string(stream->Bytes().begin(), stream->Bytes().end()),
            std::string("Lowdrift\0\0L", 11));
  ASSERT_EQ(stream->tell(&at), kResultOk);
  EXPECT_EQ(at, 11);
}

TEST(Vst3MemoryStream, RefusesBadRequestsWithoutMovingOrGrowing) {
  auto stream = InterfacePtr<MemoryStream>::Adopt(new MemoryStream({'a', 'b'}));
  int64 at = -1;
  int32 count = -1;
  EXPECT_EQ(stream->seek(-1, IBStream::kIBSeekSet, &at), kInvalidArgument);
  EXPECT_EQ(stream->seek(0, 7, &at), kInvalidArgument);
  EXPECT_EQ(stream->read(nullptr, 1, &count), kInvalidArgument);
  EXPECT_EQ(stream->write(nullptr, -1, &count), kInvalidArgument);
  EXPECT_EQ(stream->tell(nullptr), kInvalidArgument);
  ASSERT_EQ(stream->seek(MemoryStream::kMaximumSize, IBStream::kIBSeekSet, &at), kResultOk);
  char byte = 'x';
  EXPECT_EQ(stream->write(&byte, 1, &count), kOutOfMemory);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream->Bytes().size(), 2u);
  EXPECT_EQ(stream->seek(1, IBStream::kIBSeekCur, &at), kInvalidArgument);
}

TEST(Vst3HostLists, AnEventListKeepsOrderAndCapacity) {
  auto list = InterfacePtr<EventList>::Adopt(new EventList(2));
  Event event{};
  for (int32 offset : {5, 1, 9}) {
    event.sampleOffset = offset;
    EXPECT_EQ(list->addEvent(event), offset == 9 ? kResultFalse : kResultOk);
  }
  ASSERT_EQ(list->getEventCount(), 2);
  ASSERT_EQ(list->getEvent(1, event), kResultOk);
  EXPECT_EQ(event.sampleOffset, 1);
  EXPECT_EQ(list->getEvent(2, event), kInvalidArgument);
  list->Clear();
  EXPECT_EQ(list->getEventCount(), 0);
  EXPECT_EQ(InterfacePtr<EventList>::Adopt(new EventList(-4))->addEvent(event), kResultFalse);
}

TEST(Vst3HostLists, ParameterChangesKeepOneQueuePerParameterInOffsetOrder) {
  auto changes = InterfacePtr<ParameterChanges>::Adopt(new ParameterChanges);
  int32 index = -1;
  IParamValueQueue* gain = changes->addParameterData(7, index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes->addParameterData(32767, index)->getParameterId(), 32767u);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(changes->addParameterData(7, index), gain);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes->getParameterData(2), nullptr);

  for (const auto& [offset, value] : {std::pair{100, 0.5}, {0, 0.1}, {511, 0.9}, {100, 0.6}}) {
    gain->addPoint(offset, value, index);
  }
  ASSERT_EQ(gain->getPointCount(), 3);
  std::vector<std::pair<int32, ParamValue>> points;
  for (int32 i = 0; i < 3; ++i) {
    int32 offset = 0;
    ParamValue value = 0;
    ASSERT_EQ(gain->getPoint(i, offset, value), kResultOk);
    points.emplace_back(offset, value);
  }
  EXPECT_EQ(points, (std::vector<std::pair<int32, ParamValue>>{{0, 0.1}, {100, 0.6}, {511, 0.9}}));
  int32 offset = 0;
  ParamValue value = 0;
  EXPECT_EQ(gain->getPoint(3, offset, value), kResultFalse);

  void* raw = nullptr;
  ASSERT_EQ(gain->queryInterface(IParamValueQueue::iid.data(), &raw), kResultOk);
  auto kept = InterfacePtr<IParamValueQueue>::Adopt(static_cast<IParamValueQueue*>(raw));
  changes->Clear();
  EXPECT_EQ(kept->getPointCount(), 3);  // a reference of its own outlives the list
}

}  // namespace
