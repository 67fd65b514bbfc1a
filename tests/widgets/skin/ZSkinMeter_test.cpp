#include "widgets/skin/ZSkinMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugin/multiparameters/ZMultiParameterRig.h"
#include "tests/widgets/editors/ZMeterStyleFixture.h"

namespace {

class ZSkinMeterTest : public ZMeterStyleFixture {
 protected:
  void SetUp() override {
    ZMeterStyleFixture::SetUp();
    plugin.Start();
  }
  // The meter painted over a grey ground: the pixels of row 1, left to right.
  std::vector<uint32_t> PaintRow(ZSkinMeter& meter) {
    constexpr ZPoint kExtent{101, 4};
    Place(meter, {0, 0}, kExtent);
    ZBitmap target(ZSize{kExtent.x, kExtent.y});
    ZRect all{0, 0, kExtent.x - 1, kExtent.y - 1};
    target.FillRect(all, kGround);
    ZColorDrawer drawer(target, &meterStyle, &meter);
    drawer.colors[1] = 0x00FFFFFFu;  // no background bar
    meter.Paint(drawer);
    return {target.Pixels() + kExtent.x, target.Pixels() + 2 * kExtent.x};
  }

  ZMultiParameterRig plugin{1};
};

TEST_F(ZSkinMeterTest, TheUpwardDisplayRisesAndTheDownwardOneHangsInTheTwoColours) {
  ZMultiParameter& mp = plugin.MP(0);
  for (ZMultiParameterMeterDisplay* display : {&mp.UpwardMeter, &mp.DownwardMeter}) {
    display->colors[0] = kRed;
    display->colors[1] = kGreen;
  }
  auto& up = *new ZSkinMeter(root.get(), ZString("up"), mp, mp.UpwardMeter);
  auto& down = *new ZSkinMeter(root.get(), ZString("down"), mp, mp.DownwardMeter);
  up.cellSize = 1;
  down.cellSize = 1;
  const struct {
    double value;
    std::vector<uint32_t> up, down;
  } cases[] = {
      {0.0, Runs({{101, kGround}}), Runs({{101, kGround}})},
      {0.25, Runs({{25, kRed}, {76, kGround}}), Runs({{75, kGround}, {25, kGreen}, {1, kGround}})},
      {0.75, Runs({{50, kRed}, {25, kGreen}, {26, kGround}}),
       Runs({{25, kGround}, {25, kRed}, {50, kGreen}, {1, kGround}})},
      {1.0, Runs({{50, kRed}, {50, kGreen}, {1, kGround}}),
       Runs({{50, kRed}, {50, kGreen}, {1, kGround}})},
  };
  for (const auto& c : cases) {
    ZMultiParameterRig::Move(mp, c.value);
    EXPECT_EQ(PaintRow(up), c.up) << c.value;
    EXPECT_EQ(PaintRow(down), c.down) << c.value;
  }
}

}  // namespace
