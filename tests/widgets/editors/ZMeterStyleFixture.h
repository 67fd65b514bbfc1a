#pragma once
// Controls whose root paints with a style that draws meter segments at full alpha, and the
// colours the meter tests paint with.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/gui/ZControlsFixture.h"

class ZMeterStyleFixture : public ZControlsFixture {
 protected:
  static constexpr uint32_t kGround = 0xFF808080u;
  static constexpr uint32_t kRed = 0xFFFF0000u;
  static constexpr uint32_t kGreen = 0xFF00FF00u;
  static constexpr uint32_t kBlue = 0xFF0000FFu;

  void SetUp() override {
    ZControlsFixture::SetUp();
    meterStyle.SetResources(
        StyleLibrary(std::string(R"(<style BarMeterAlpha="255">)") + kTestStyleFonts + "</style>"));
    meterStyle.Initialize(nullptr);
    root->ownStyle = &meterStyle;
  }
  // count pixels of each colour, in order.
  static std::vector<uint32_t> Runs(std::initializer_list<std::pair<int, uint32_t>> runs) {
    std::vector<uint32_t> out;
    for (const auto& [count, color] : runs) out.insert(out.end(), size_t(count), color);
    return out;
  }

  ZStyle meterStyle;
};
