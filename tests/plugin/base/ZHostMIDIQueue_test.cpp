#include "plugin/base/ZHostMIDIQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr uint32_t PackedMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  return status | (uint32_t{data1} << 8) | (uint32_t{data2} << 16);
}

TEST(HostMIDIQueue, EntriesCarryMessageHighAndPositionLow) {
  const uint64_t entry = ZHostMIDIQueue::MakeEntry(300, PackedMessage(0x90, 60, 100));
  EXPECT_EQ(entry, 0x00643C900000012CULL);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(entry), 300);
  EXPECT_EQ(ZHostMIDIQueue::MessageOf(entry), PackedMessage(0x90, 60, 100));
}

TEST(HostMIDIQueue, RecognisesNoteOffs) {
  EXPECT_TRUE(ZHostMIDIQueue::IsNoteOff(PackedMessage(0x83, 60, 64)));
  EXPECT_TRUE(ZHostMIDIQueue::IsNoteOff(PackedMessage(0x9F, 60, 0)));
  EXPECT_FALSE(ZHostMIDIQueue::IsNoteOff(PackedMessage(0x90, 60, 1)));
  EXPECT_FALSE(ZHostMIDIQueue::IsNoteOff(PackedMessage(0xB0, 123, 0)));
}

TEST(HostMIDIQueue, AFullQueueKeepsEveryNoteOff) {
  ZHostMIDIQueue queue;
  for (int32_t i = 0; i < ZHostMIDIQueue::kCapacity; ++i)
    ASSERT_TRUE(queue.Push(i, PackedMessage(i % 2 ? 0x80 : 0x90, 60, 100)));
  // Anything but a note-off is dropped once full...
  EXPECT_FALSE(queue.Push(2000, PackedMessage(0xB0, 1, 5)));
  EXPECT_EQ(queue.GetCount(), ZHostMIDIQueue::kCapacity);
  // ...and a note-off displaces the newest event that is not one.
  EXPECT_TRUE(queue.Push(2001, PackedMessage(0x80, 61, 0)));
  EXPECT_EQ(queue.GetCount(), ZHostMIDIQueue::kCapacity);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(queue.At(queue.GetCount() - 1)), 2001);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(queue.At(queue.GetCount() - 2)), 1023);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(queue.At(queue.GetCount() - 3)), 1022);
  int noteOffs = 0;
  for (int32_t i = 0; i < queue.GetCount(); ++i)
    noteOffs += ZHostMIDIQueue::IsNoteOff(ZHostMIDIQueue::MessageOf(queue.At(i)));
  EXPECT_EQ(noteOffs, 513);
}

TEST(HostMIDIQueue, AQueueOfNoteOffsDropsTheNewOne) {
  ZHostMIDIQueue queue;
  for (int32_t i = 0; i < ZHostMIDIQueue::kCapacity; ++i) queue.Push(i, PackedMessage(0x80, 60, 0));
  EXPECT_FALSE(queue.Push(5000, PackedMessage(0x80, 61, 0)));
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(queue.At(ZHostMIDIQueue::kCapacity - 1)), 1024);
  queue.Clear();
  EXPECT_EQ(queue.GetCount(), 0);
}

// A set-up clears the queue on its own thread while the host fills it before a block: what was
// queued before the clear goes, what comes after it stays, and only the audio thread writes the
// entries.
TEST(HostMIDIQueueThreads, AClearFromAnotherThreadForgetsOnlyWhatCameBefore) {
  ZHostMIDIQueue queue;
  std::thread setup([&] {
    for (int i = 0; i < 500; ++i) queue.Clear();
  });
  for (int32_t i = 0; i < 2000; ++i) {
    queue.Push(i % 64, PackedMessage(0x90, 60, 100));
    if (queue.GetCount() > 32) queue.RemoveFront(16);
  }
  setup.join();
  for (int32_t i = 0; i < 3; ++i) queue.Push(i, PackedMessage(0x90, 60, 100));
  std::thread([&] { queue.Clear(); }).join();
  EXPECT_EQ(queue.GetCount(), 0);
  ASSERT_TRUE(queue.Push(7, PackedMessage(0x80, 60, 0)));
  queue.SortByPosition();
  ASSERT_EQ(queue.GetCount(), 1);
  EXPECT_EQ(ZHostMIDIQueue::PositionOf(queue.At(0)), 7);
}

}  // namespace
