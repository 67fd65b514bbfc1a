#include "modulation/ZSignalShapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "modulation/generator/ZSignalShapeFormulas.h"

namespace {

const ZSignalShapes& Shapes() { return ZSignalShapes::Get(); }

}  // namespace

TEST(ZSignalShapes, OddSymmetricTablesMirrorTheirFirstQuarter) {
  for (const int32_t index : {0, 1, 2, 3, 4, 5, 9, 10}) {
    SCOPED_TRACE(ZSignalShapes::GetName(index));
    const ZSignalShapes::Table& t = Shapes().GetTable(index);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[4096], 0.0f);
    EXPECT_FLOAT_EQ(t[2048], 1.0f);
    EXPECT_FLOAT_EQ(t[6144], -1.0f);
    for (int32_t j = 1; j < 8192; ++j) ASSERT_EQ(t[8192 - j], -t[j]) << j;
  }
}

TEST(ZSignalShapes, RectangleRampsThroughZeroAtEachEdge) {
  const ZSignalShapes::Table& rect = Shapes().GetTable(11);
  for (const int32_t zero : {0, 4095, 4096, 8191}) EXPECT_EQ(rect[zero], 0.0f) << zero;
  EXPECT_EQ(rect[15], 1.0f);
  EXPECT_EQ(rect[4111], -1.0f);
  EXPECT_EQ(rect[2000], 1.0f);
  EXPECT_FLOAT_EQ(rect[7], 7.0f / 15.0f);
}

TEST(ZSignalShapes, NoiseTablesStayWithinOneAndDoNotRepeatAValue) {
  // Both tables come from fixed integer sequences: every run of the program gets these values.
  const ZSignalShapes::Table& noise = Shapes().GetTable(14);
  EXPECT_FLOAT_EQ(noise[0], static_cast<float>(38 * (2.0 / 32767.0) - 1.0));
  const ZSignalShapes::Table& mess = Shapes().GetTable(15);
  EXPECT_FLOAT_EQ(mess[0], static_cast<float>((0xCCDD1122u % 1000000u) * 0.000002 - 1.0));
  for (int32_t j = 0; j < 8192; ++j) {
    ASSERT_GE(noise[j], -1.0f);
    ASSERT_LE(noise[j], 1.0f);
    ASSERT_GE(mess[j], -1.0f);
    ASSERT_LT(mess[j], 1.0f);
  }
}

TEST(ZSignalShapes, StepShapesKeepTheirMirrorsAndEdges) {
  const auto& smoothLeft = Shapes().GetStepShape(13);
  const auto& smoothRight = Shapes().GetStepShape(14);
  for (int32_t j = 0; j < 1024; ++j) ASSERT_EQ(smoothLeft[j], smoothRight[j]) << j;
  const auto& stepLeft = Shapes().GetStepShape(15);
  EXPECT_EQ(stepLeft[511], 0.0f);
  EXPECT_EQ(stepLeft[512], 1.0f);
  // (mirror, original) pairs.
  for (const auto& [mirror, original] : {std::pair{2, 1}, {4, 3}, {16, 15}, {29, 21}, {36, 28}})
    for (int32_t j = 0; j < 1024; ++j)
      ASSERT_EQ(Shapes().GetStepShape(mirror)[j], Shapes().GetStepShape(original)[1023 - j]);
  EXPECT_FLOAT_EQ(Shapes().GetStepShape(1)[1023], 1.0f);
  EXPECT_FLOAT_EQ(Shapes().GetStepShape(17)[0] + Shapes().GetStepShape(18)[0], 1.0f);
  EXPECT_STREQ(ZSignalShapes::GetName(16 + 21), ZSignalShapes::GetName(16 + 25));
}

// The build writes the tables as literals: what the library holds is what the formulas give.
TEST(ZSignalShapes, TheHeldShapesAreTheFormulasValuesBitForBit) {
  const auto built = std::make_unique<ZSignalShapes::Data>();
  BuildSignalShapes(*built);
  for (int32_t t = 0; t < ZSignalShapes::kTableCount; ++t) {
    EXPECT_EQ(std::memcmp(Shapes().GetTable(t).data(), built->tables[size_t(t)].data(),
                          sizeof(ZSignalShapes::Table)),
              0)
        << ZSignalShapes::GetName(t);
  }
  for (int32_t t = 0; t < ZSignalShapes::kStepShapeCount; ++t) {
    EXPECT_EQ(std::memcmp(Shapes().GetStepShape(t).data(), built->steps[size_t(t)].data(),
                          sizeof(ZSignalShapes::StepShape)),
              0)
        << ZSignalShapes::GetName(ZSignalShapes::kTableCount + t);
  }
}

TEST(ZSignalShapesThreads, ConcurrentFirstUsersShareOneBuild) {
  std::vector<const ZSignalShapes*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &ZSignalShapes::Get(); });
  for (std::thread& thread : threads) thread.join();
  for (const ZSignalShapes* shapes : seen) EXPECT_EQ(shapes, &ZSignalShapes::Get());
}
