#include "modulation/ZEnvelopeCurve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct Call {
  int32_t segment;
  int32_t count;
  bool operator==(const Call&) const = default;
};

// A segment that writes its index plus the input's tenth and records each call.
class RecordingSegment : public ZEnvelopeCurveSegment {
 public:
  RecordingSegment(double end, int32_t index, std::vector<Call>& calls)
      : ZEnvelopeCurveSegment(end), index_(index), calls_(calls) {}
  void ProcessBlock(float* out, const float* in, int32_t count) const override {
    calls_.push_back({index_, count});
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<float>(index_) + 0.1f * in[i];
  }

 private:
  int32_t index_;
  std::vector<Call>& calls_;
};

class ZEnvelopeCurveTest : public testing::Test {
 protected:
  // Segments ending at 0.5, 1.0 and 2.0.
  ZEnvelopeCurveTest() {
    int32_t index = 0;
    for (double end : {0.5, 1.0, 2.0}) {
      curve_.AddSegment(std::make_unique<RecordingSegment>(end, index++, calls_));
    }
  }

  std::vector<float> Run(std::vector<float> in) {
    std::vector<float> out(in.size());
    curve_.ProcessBlock(out.data(), in.data(), static_cast<int32_t>(in.size()));
    return out;
  }

  ZEnvelopeCurve curve_;
  std::vector<Call> calls_;
};

TEST_F(ZEnvelopeCurveTest, OneSegmentMakesOneCall) {
  const auto out = Run({0.6f, 0.7f, 0.9f, 0.61f});
  EXPECT_THAT(calls_, testing::ElementsAre(Call{1, 4}));
  EXPECT_FLOAT_EQ(out[2], 1.09f);
}

TEST_F(ZEnvelopeCurveTest, AlternatingValuesMakeOneCallEach) {
  Run({0.1f, 0.9f, 0.1f, 0.9f, 0.1f});
  EXPECT_THAT(calls_, testing::ElementsAre(Call{0, 1}, Call{1, 1}, Call{0, 1}, Call{1, 1},
                                           Call{0, 1}));
}

TEST_F(ZEnvelopeCurveTest, AnEndBelongsToTheNextSegment) {
  const auto out = Run({0.5f, 1.0f, -7.0f});
  EXPECT_THAT(calls_, testing::ElementsAre(Call{1, 1}, Call{2, 1}, Call{0, 1}));
  EXPECT_FLOAT_EQ(out[0], 1.05f);
}

// Inputs at or past the last end use the last segment, in one run with the values before them.
TEST_F(ZEnvelopeCurveTest, TheLastSegmentTakesEverythingAboveIt) {
  const auto out = Run({1.5f, 2.0f, 1e30f, std::numeric_limits<float>::infinity(), 1.2f});
  EXPECT_THAT(calls_, testing::ElementsAre(Call{2, 5}));
  EXPECT_FLOAT_EQ(out[1], 2.2f);
}

// A value that is not a number lies in no segment: it ends the run before it and is evaluated
// by the current segment.
TEST_F(ZEnvelopeCurveTest, OutMayBeInAndNotANumberEndsARun) {
  std::vector<float> data = {0.2f, std::nanf(""), 0.3f};
  curve_.ProcessBlock(data.data(), data.data(), 3);
  EXPECT_THAT(calls_, testing::ElementsAre(Call{0, 1}, Call{0, 2}));
  EXPECT_FLOAT_EQ(data[2], 0.03f);
}

TEST(ZEnvelopeCurve, NothingToDoWithoutSegmentsOrInputs) {
  ZEnvelopeCurve empty;
  float out = 5.0f;
  const float in = 1.0f;
  empty.ProcessBlock(&out, &in, 1);
  EXPECT_EQ(out, 5.0f);
  std::vector<Call> calls;
  empty.AddSegment(std::make_unique<RecordingSegment>(1.0, 0, calls));
  empty.ProcessBlock(&out, &in, 0);
  empty.ProcessBlock(&out, &in, -4);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
