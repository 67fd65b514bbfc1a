#include "core/ZStringBlockArena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "core/ZShortString.h"
#include "core/ZString.h"

namespace {

ZString NumberedText(int32_t index, int32_t units) {
  std::u16string s;
  for (int32_t i = 0; i < units; ++i) s += static_cast<char16_t>(u'a' + (index + i) % 26);
  return ZString(s.data(), units);
}

// Lengths past the inline limit, up to one that a chunk does not take.
constexpr int32_t kArenaTestLengths[] = {24, 40, 100, 300, 511, 600};

ZString ArenaTestText(size_t index) {
  return NumberedText(static_cast<int32_t>(index), kArenaTestLengths[index % std::size(kArenaTestLengths)]);
}

ZString Joined(ZString head, const ZString& tail) {
  head.Append(tail);
  return head;
}

std::vector<ZShortString> FilledFromArena(detail::ZStringBlockArena& arena, int32_t count) {
  std::vector<ZShortString> texts(static_cast<size_t>(count));
  for (size_t i = 0; i < texts.size(); ++i) texts[i].AssignUnits(ArenaTestText(i).Ref(), &arena);
  return texts;
}

TEST(ZStringBlockArenaThreads, TextsReadShareAndOutliveTheArenaAsHeapTextsDo) {
  std::vector<ZShortString> copies;
  std::vector<ZShortString> texts;
  {
    detail::ZStringBlockArena arena;
    texts = FilledFromArena(arena, 400);
    for (size_t i = 0; i < texts.size(); i += 3) copies.push_back(texts[i]);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(texts[i].ToString(), ArenaTestText(i)) << i;
    EXPECT_EQ(texts[i].BlockSize(), detail::StringBlockSize(ArenaTestText(i).Length())) << i;
    EXPECT_EQ(texts[i].ShareCount(), i % 3 == 0 ? 2 : 1) << i;
  }
  // Released out of order and on two threads: every chunk goes when its last text does, on
  // whichever thread that is.
  std::thread other([&copies] { copies.clear(); });
  for (size_t i = 1; i < texts.size(); i += 2) texts[i] = ZShortString();
  for (size_t i = 0; i < texts.size(); i += 2) EXPECT_EQ(texts[i].ToString(), ArenaTestText(i)) << i;
  texts.clear();
  other.join();
}

TEST(ZStringBlockArena, ACarvedTextWrittenToMovesOrCopiesAndLeavesItsNeighboursAlone) {
  detail::ZStringBlockArena arena;
  std::vector<ZShortString> texts = FilledFromArena(arena, 60);
  const ZString tail = NumberedText(7, 200);

  // Sole owner: the block grows out of its chunk.
  ZString grown = texts[38].ToString();
  texts[38] = ZShortString();
  ASSERT_EQ(grown.ShareCount(), 1);
  grown.Append(tail);
  EXPECT_EQ(grown, Joined(ArenaTestText(38), tail));

  // Shared: the writer gets a copy, the carved text stays as it was.
  ZString writer = texts[44].ToString();
  writer.Append(tail);
  EXPECT_EQ(writer, Joined(ArenaTestText(44), tail));
  EXPECT_EQ(texts[44].ToString(), ArenaTestText(44));

  // Carved blocks lie side by side, each after its chunk's address.
  const auto at = [&texts](size_t i) { return static_cast<const char*>(texts[i].Ref().data); };
  EXPECT_EQ(at(21) - at(20), static_cast<ptrdiff_t>(sizeof(void*)) + texts[20].BlockSize());

  // Room left in a sole owner's carved block is written in place.
  const char* const before = at(42);
  texts[42].Reserve(texts[42].Length() + 2);
  texts[42].Append(ZString(u"zz"));
  EXPECT_EQ(at(42), before);
  EXPECT_EQ(texts[42].ToString(), Joined(ArenaTestText(42), ZString(u"zz")));
  for (size_t i = 30; i < texts.size(); ++i) {
    if (i != 38 && i != 42) {
      EXPECT_EQ(texts[i].ToString(), ArenaTestText(i)) << i;
    }
  }
}

}  // namespace
