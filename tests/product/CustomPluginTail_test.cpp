// The product behind its VST3 and its VST2 adapter reports one tail: the plug-in's.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "modulation/ZLFO.h"
#include "tests/product/ZAdaptedProduct.h"

namespace {

using producttest::Format;

class CustomPluginTail : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override { ZAudioPlugin::ZLFO::Install(); }
  std::unique_ptr<producttest::AdaptedProduct> Create() {
    return producttest::CreateAdapted(GetParam());
  }
};

TEST_P(CustomPluginTail, TheTailIsTheOneTheOtherFormatReports) {
  const auto product = Create();
  product->Process();
  const int32_t tail = static_cast<ZAudioPlugin&>(product->Plugin()).GetTailSize();
  EXPECT_EQ(product->HostTail(), std::max(tail, 0));
}

INSTANTIATE_TEST_SUITE_P(Formats, CustomPluginTail,
                         ::testing::Values(Format::kVST3, Format::kVST2), producttest::FormatName);

}  // namespace
