#include "plugin/containers/ZItemOrderParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "plugin/containers/ZItemOrder.h"
#include "values/ZValue.h"

namespace {

class ZItemOrderParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parameter.SetItemNames({ZString("Gate"), ZString("Compressor"), ZString("Cabinet"), ZString("Amp")});
  }
  static double At(int32_t index) { return ZItemOrder::IndexToValue(index); }
  std::string Shown(int32_t index) const { return parameter.NormalizedToText(At(index)).ToUtf8(); }
  // The order a text reads as, by the text it shows; "refused" when it is not read.
  std::string Read(const char* text) const {
    double normalized = -1.0;
    if (!parameter.ReadNormalizedText(ZString::FromUtf8(text), normalized)) return "refused";
    return parameter.NormalizedToText(normalized).ToUtf8();
  }

  std::atomic<int32_t> index{0};
  ZItemOrderParameter parameter{ZValueRef<int32_t>::Bind(index)};
};

TEST_F(ZItemOrderParameterTest, ShowsTheOrderByNameAndBeyondItsOrdersTheNumber) {
  EXPECT_EQ(Shown(0), "Gate > Compressor > Cabinet > Amp");
  EXPECT_EQ(Shown(1), "Compressor > Gate > Cabinet > Amp");
  EXPECT_EQ(Shown(23), "Amp > Cabinet > Compressor > Gate");
  // 4! orders: the list reads 24 as 0, but the text names 24 alone.
  EXPECT_EQ(Shown(24), "24");
  index.store(23);
  EXPECT_EQ(parameter.GetValueText().ToUtf8(), "Amp > Cabinet > Compressor > Gate");
  ZItemOrderParameter unnamed{ZValueRef<int32_t>::Bind(index)};
  EXPECT_EQ(unnamed.GetValueText().ToUtf8(), "23");
}

TEST_F(ZItemOrderParameterTest, ReadsWholeStartedAndCutNamesOrTheNumber) {
  const struct {
    const char* text;
    const char* reads;
  } rows[] = {
      {"Amp > Cabinet > Compressor > Gate", "Amp > Cabinet > Compressor > Gate"},
      {"  amp>GATE ", "Amp > Gate > Compressor > Cabinet"},
      {"Cab > Comp", "Cabinet > Compressor > Gate > Amp"},
      {"Amp", "Amp > Gate > Compressor > Cabinet"},
      // A host's cut: the last name unfinished or nothing after the last '>'.
      {"Amp > C", "Amp > Compressor > Gate > Cabinet"},
      {"Gate > Compressor > C", "Gate > Compressor > Cabinet > Amp"},
      {"Amp > ", "Amp > Gate > Compressor > Cabinet"},
      {"23", "Amp > Cabinet > Compressor > Gate"},
      {"C > Amp", "refused"},
      {"Gate > Gate", "refused"},
      {"Gate > Delay", "refused"},
      {"> Gate", "refused"},
      {"Gate >> Amp", "refused"},
      {"Gate > Compressor > Cabinet > Amp > Gate", "refused"},
      {"???", "refused"},
  };
  for (const auto& row : rows) EXPECT_EQ(Read(row.text), row.reads) << row.text;
}

}  // namespace
