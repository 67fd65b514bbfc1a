#include "core/ZObjectChunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Made {
  Made(int32_t id, std::vector<int32_t>& gone) : id(id), gone(gone) {}
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  ~Made() { gone.push_back(id); }
  int32_t id;
  std::vector<int32_t>& gone;
};

TEST(ZObjectChunks, ObjectsStayPutAndGoInTheOrderTheyWereMade) {
  std::vector<int32_t> gone;
  detail::ZObjectChunks<Made> chunks;
  // Past the growing chunks and into several full ones, ending inside a chunk.
  constexpr int32_t kCount = 4 + 8 + 16 + 3 * detail::ZObjectChunks<Made>::kMaxChunk + 5;
  std::vector<Made*> made;
  for (int32_t i = 0; i < kCount; ++i) {
    made.push_back(&chunks.Emplace(i, gone));
    // Every earlier object is still where it was made.
    ASSERT_EQ(made[size_t(i / 2)]->id, i / 2);
  }
  for (int32_t i = 0; i < kCount; ++i) EXPECT_EQ(made[size_t(i)]->id, i);
  chunks.Clear();
  ASSERT_EQ(gone.size(), size_t(kCount));
  for (int32_t i = 0; i < kCount; ++i) EXPECT_EQ(gone[size_t(i)], i);

  // The store takes objects again after a clear, and its end destroys them in order too.
  gone.clear();
  EXPECT_EQ(chunks.Emplace(kCount, gone).id, kCount);
  {
    detail::ZObjectChunks<Made> other;
    other.Emplace(7, gone);
    other.Emplace(8, gone);
  }
  EXPECT_EQ(gone, (std::vector<int32_t>{7, 8}));
}

}  // namespace
