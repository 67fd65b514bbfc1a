#include "plugin/algorithm/ZAlgorithmValue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/algorithm/ZAlgorithmNode.h"

namespace {

struct ReadParameterCase {
  const char* entry;  // one entry of a list
  bool constant;
  double value;  // at channel 1 of 2, sample 480 of a block starting at 1 s, 48 kHz
};

// Signals: f 1000, q 0.5, c 0.25, d 0.75.
const ReadParameterCase kReadParameterCases[] = {
    {"", true, 7.0},  // absent: the fallback (a constant 7 here)
    {"F", false, 1000.0},
    {"q", false, 0.5},
    {"C", false, 0.25},
    {"d", false, 0.75},
    {"1,5", true, 1.5},
    {"-3", true, -3.0},
    {"1-2", true, 1.0},  // number characters only: the leading number
    {"2*f", false, 2000.0},
    {"freq", false, 0.0},  // not a variable: an expression whose unknown name reads 0
    {"sr+samplerate", false, 96000.0},
    {"channel+channels*10", false, 21.0},
    {"time", false, 1.01},
};

TEST(ZAlgorithmValue, ReadsEntriesAsConstantsSignalsOrExpressions) {
  const float f = 1000.0f, q = 0.5f, c = 0.25f, d = 0.75f;
  const ZAlgorithmChannel channel{1, {&f, 31}, {&q, 31}, {&c, 31}, {&d, 31}};
  ZAlgorithmContext context;
  context.channels = 2;
  context.SetSampleRate(48000.0);
  context.time = 1.0;
  for (const ReadParameterCase& entry : kReadParameterCases) {
    ZStringArray list;
    list.Add(ZString::FromCString(entry.entry));
    const ZAlgorithmValuePtr value =
        ZAlgorithmNode::ReadParameter(list, 0, ZAlgorithmConstant(7.0));
    EXPECT_EQ(value->IsConstant(), entry.constant) << entry.entry;
    EXPECT_NEAR(value->GetValue(context, channel, 480), entry.value, 1e-9) << entry.entry;
  }
}

TEST(ZAlgorithmValue, EmptyAndMissingEntriesTakeTheDefault) {
  ZStringArray list;
  ZString(";0.7").Split(u';', list, ZString());
  ASSERT_EQ(list.Count(), 2);
  const ZAlgorithmContext context;
  const float f = 440.0f;
  ZAlgorithmChannel channel = ZAlgorithmChannel::Silent();
  channel.f = {&f, 31};
  const ZAlgorithmValuePtr first = ZAlgorithmNode::ReadParameter(list, 0, kAlgorithmSignalF);
  EXPECT_FALSE(first->IsConstant());
  EXPECT_EQ(first->GetValue(context, channel, 0), 440.0);
  EXPECT_EQ(
      ZAlgorithmNode::ReadParameter(list, 1, kAlgorithmSignalF)->GetValue(context, channel, 0),
      0.7);
  // A constant default reports itself constant like a number written in the text.
  EXPECT_TRUE(ZAlgorithmNode::ReadParameter(list, 5, kAlgorithmOne)->IsConstant());
}

TEST(ZAlgorithmValue, SignalsFollowTheirStepShift) {
  const float ramp[] = {0.0f, 1.0f, 2.0f, 3.0f};
  const float once = 9.0f;
  ZAlgorithmChannel channel = ZAlgorithmChannel::Silent();
  channel.c = {ramp, 1};  // one value per two samples
  channel.d = {&once, 31};
  const ZAlgorithmContext context;
  const ZAlgorithmExpression sum(ZString("c*10+d"));
  EXPECT_EQ(sum.GetValue(context, channel, 0), 9.0);
  EXPECT_EQ(sum.GetValue(context, channel, 5), 29.0);
  EXPECT_EQ(ZAlgorithmClamp(std::nan(""), -1.0, 1.0), 0.0);
}

}  // namespace
