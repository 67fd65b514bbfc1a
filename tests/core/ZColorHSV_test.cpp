#include <gtest/gtest.h>

#include <cmath>

#include "core/ZColorHSV.h"

TEST(ZColorHSV, AgreesWithTheRealConversion) {
  for (int h = 0; h < 256; h += 15) {
    for (int s = 0; s < 256; s += 51) {
      for (int v = 0; v < 256; v += 51) {
        const double hh = h / 256.0 * 6.0;
        const double c = v / 255.0 * s / 255.0;
        const double x = c * (1.0 - std::fabs(std::fmod(hh, 2.0) - 1.0));
        const double m = v / 255.0 - c;
        double rgb[3] = {};
        const int sector = static_cast<int>(hh);
        const double table[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x},
                                    {0, x, c}, {x, 0, c}, {c, 0, x}};
        for (int k = 0; k < 3; ++k) rgb[k] = (table[sector][k] + m) * 255.0;
        const uint32_t color =
            ColorFromHSV(static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
        EXPECT_EQ(color >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<double>((color >> 16) & 255), rgb[0], 3.0) << h << ' ' << s << ' ' << v;
        EXPECT_NEAR(static_cast<double>((color >> 8) & 255), rgb[1], 3.0) << h << ' ' << s << ' ' << v;
        EXPECT_NEAR(static_cast<double>(color & 255), rgb[2], 3.0) << h << ' ' << s << ' ' << v;
      }
    }
  }
}

TEST(ZColorHSV, EveryHueSaturationAndValueTakesItsSectorsLevels) {
  for (uint32_t h = 0; h < 256; ++h) {
    for (uint32_t s = 0; s < 256; ++s) {
      for (uint32_t v = 0; v < 256; v += 5) {
        uint32_t r = v, g = v, b = v;
        if (s != 0) {
          const uint32_t f = (h * 6) & 255;
          const uint32_t p = ((255 - s) * (v + 1)) >> 8;
          const uint32_t q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
          const uint32_t u = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8;
          switch ((h * 6) >> 8) {
            case 0: g = u; b = p; break;
            case 1: r = q; b = p; break;
            case 2: r = p; b = u; break;
            case 3: r = p; g = q; break;
            case 4: r = u; g = p; break;
            default: g = p; b = q; break;
          }
        }
        ASSERT_EQ(ColorFromHSV(uint8_t(h), uint8_t(s), uint8_t(v)), 0xFF000000u | r << 16 | g << 8 | b)
            << h << " " << s << " " << v;
      }
    }
  }
}
