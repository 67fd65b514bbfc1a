// Every loop of every mode against the plain reference of the blend formulas on random pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/blend/ZBlendDispatch.h"
#include "draw/blend/ZBlendPixel.h"
#include "tests/draw/ZBlendReference.h"

using namespace blendtest;

TEST(ZBlendReference, EveryModeOfBitBltAgreesWithTheFormulasOnRandomPixels) {
  // 16 blits of 131 x 128: 268288 pixels per mode; rows that are no multiple of 4 pixels long.
  constexpr int32_t kWidth = 131;
  constexpr int32_t kHeight = 128;
  constexpr int kOpacities = 16;
  std::mt19937 rng(20261219);
  ZBitmap target(ZSize{kWidth, kHeight});
  ZBitmap source(ZSize{kWidth, kHeight});
  ZDrawerToZBitmap drawer(&target);
  for (int mode = 1; mode <= 26; ++mode) {
    int failures = 0;
    for (int round = 0; round < kOpacities && failures < 5; ++round) {
      const int opacity = round < 4 ? std::array{0, 1, 254, 255}[round] : int(rng() & 255);
      const int64_t count = int64_t{kWidth} * kHeight;
      for (int64_t i = 0; i < count; ++i) {
        target.Pixels()[i] = RandomPixel(rng);
        source.Pixels()[i] = RandomPixel(rng);
      }
      const ZBitmap before(target);
      drawer.BitBlt(ZRect{0, 0, kWidth - 1, kHeight - 1}, source, ZPoint{0, 0},
                    static_cast<uint8_t>(opacity), mode);
      for (int64_t i = 0; i < count && failures < 5; ++i) {
        const uint32_t expected = Reference(mode, before.Pixels()[i], source.Pixels()[i], opacity);
        if (target.Pixels()[i] == expected) continue;
        ++failures;
        ADD_FAILURE() << "mode " << mode << " opacity " << opacity << std::hex << " destination "
                      << before.Pixels()[i] << " source " << source.Pixels()[i] << " gives "
                      << target.Pixels()[i] << ", expected " << expected;
      }
    }
  }
}

TEST(ZBlendReference, EveryColourOperationAgreesWithTheFormulasOnRandomPixels) {
  // The colour operation at coverage c is the source-pixel form with the colour as the source
  // and c as the opacity.
  std::mt19937 rng(7);
  for (int mode = 1; mode <= 26; ++mode) {
    if (mode == 12) continue;
    int failures = 0;
    for (int i = 0; i < 65536 && failures < 5; ++i) {
      const uint32_t destination = RandomPixel(rng), color = RandomPixel(rng);
      const uint32_t coverage = RandomByte(rng);
      uint32_t pixel = destination;
      ZWithBlendMode(mode, [&](auto m) {
        if constexpr (m != 12) ZBlend::ZColorBlend<m>{color}(pixel, coverage | 0x100u);
      });
      const uint32_t expected = Reference(mode, destination, color, int(coverage));
      if (pixel == expected) continue;
      ++failures;
      ADD_FAILURE() << "mode " << mode << " coverage " << coverage << std::hex << " destination "
                    << destination << " colour " << color << " gives " << pixel << ", expected "
                    << expected;
    }
  }
}
