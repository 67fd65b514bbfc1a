#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "draw/ZWaveformDrawing.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kTransparent = 0x00FFFFFFu;

class ZWaveformDrawingTest : public ::testing::Test {
 protected:
  void Samples(const std::vector<float>& values) {
    buffer.Allocate(1, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) buffer.GetChannel(0)[i] = values[i];
  }
  void Canvas(int32_t w, int32_t h, uint32_t fill = kTransparent) {
    bitmap.SetSize({w, h});
    bitmap.Fill(fill);
  }
  void Draw(int32_t first, int32_t last, double low, double high, int32_t scale = 0,
            uint32_t colour = kRed, bool vertical = false) {
    DrawWaveform(buffer, bitmap, vertical, first, last, low, high, &colour, &colour, scale);
  }
  uint32_t Pixel(int32_t x, int32_t y) const {
    return bitmap.Pixels()[x + static_cast<int64_t>(y) * bitmap.Width()];
  }
  // The rows of a column that were drawn on a transparent canvas.
  std::vector<int32_t> DrawnRows(int32_t x) const {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      if (Pixel(x, y) != kTransparent) rows.push_back(y);
    return rows;
  }
  static std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t v = from; v <= to; ++v) out.push_back(v);
    return out;
  }

  ZSampleBuffer buffer;
  ZBitmap bitmap;
};

TEST_F(ZWaveformDrawingTest, ABitmapWithoutPixelsIsRefused) {
  Samples({0.5f, 0.5f});
  try {
    Draw(0, 1, -1.0, 1.0);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Bitmap is not initialized.");
  }
}

TEST_F(ZWaveformDrawingTest, EachColumnCoversItsOwnSliceOfTheRange) {
  // 100 columns over 1000 samples: column k holds samples 10k .. 10k + 9. A lone peak at the
  // slice's edge shows in its own column only; the next column joins back down to the line.
  for (const int32_t peak : {0, 9, 10, 989, 990, 999}) {
    SCOPED_TRACE(peak);
    std::vector<float> values(1000, 0.0f);
    values[static_cast<size_t>(peak)] = 1.0f;
    Samples(values);
    Canvas(100, 100);
    Draw(0, 999, -1.0, 1.0);
    const int32_t column = peak / 10;
    EXPECT_EQ(DrawnRows(column), Range(0, 50));
    for (int32_t x = 0; x < 100; ++x) {
      if (x != column) {
        EXPECT_EQ(DrawnRows(x), Range(50, 50)) << x;
      }
    }
  }
}

TEST_F(ZWaveformDrawingTest, AColumnJoinsThePreviousSpan) {
  // The first span joins the line at 0; the second, -0.5..-0.25, follows the first; the third,
  // 0.25..0.5, is drawn from -0.25 up to 0.5.
  Samples({-0.5f, -0.25f, -0.5f, -0.25f, 0.25f, 0.5f});
  Canvas(3, 100);
  Draw(0, 5, -1.0, 1.0);
  EXPECT_EQ(DrawnRows(0), Range(50, 75));
  EXPECT_EQ(DrawnRows(1), Range(62, 75));
  EXPECT_EQ(DrawnRows(2), Range(25, 62));
}

TEST_F(ZWaveformDrawingTest, MagnitudeScalesDrawFromTheLargerSideToTheBottom) {
  Samples({-0.75f, 0.25f});
  Canvas(1, 100);
  Draw(0, 1, -1.0, 1.0, 0);
  EXPECT_EQ(DrawnRows(0), Range(37, 87));
  Canvas(1, 100);
  Draw(0, 1, 0.0, 1.0, 1);
  EXPECT_EQ(DrawnRows(0), Range(25, 99));
}

TEST_F(ZWaveformDrawingTest, SpansAverageIntoThePictureAndLeaveItNearlyOpaque) {
  Samples({1.0f, -1.0f});
  struct Case {
    uint32_t canvas, colour, expected;
  };
  for (const Case& c : {
           Case{kTransparent, 0x80FF0000u, 0xF0FF0000u},  // takes the colour, alpha 240
           Case{kTransparent, 0xF8FF0000u, 0xF8FF0000u},  // keeps an alpha above 240
           Case{0xFF0000FFu, 0xFFFF0000u, 0xFF7F007Fu},   // opaque on opaque: the mean
           Case{0x100000FFu, 0x80FF0000u, 0xF03F00BEu},   // half way to the mean, alpha raised
       }) {
    Canvas(1, 4, c.canvas);
    Draw(0, 1, -1.0, 1.0, 0, c.colour);
    EXPECT_EQ(Pixel(0, 2), c.expected) << std::hex << c.canvas << " " << c.colour;
  }
}

TEST_F(ZWaveformDrawingTest, ScaleFunctions) {
  struct Case {
    double x;
    int32_t scale;
    double expected;
  };
  for (const Case& c : {Case{-0.5, 0, -0.5}, Case{-0.5, 7, -0.5}, Case{-0.5, 1, 0.5},
                        Case{-0.5, 2, 0.25}, Case{0.01, 3, 0.5}, Case{-0.01, 3, 0.5},
                        Case{0.00005, 3, 0.0}, Case{1.0, 3, 1.0}, Case{0.001, 4, 0.5},
                        Case{0.0000005, 4, 0.0}})
    EXPECT_NEAR(WaveformScale(c.x, c.scale), c.expected, 1e-12) << c.x << " " << c.scale;
}

TEST_F(ZWaveformDrawingTest, FewSamplesDrawLinesAndAnEmptyRangeNothing) {
  Samples({0.0f, 0.5f, -0.5f});
  Canvas(50, 20);
  Draw(1, 1, -1.0, 1.0);  // one sample: a straight line across at its value
  for (int32_t x = 0; x < 50; ++x) EXPECT_EQ(DrawnRows(x), Range(5, 5)) << x;
  EXPECT_EQ(Pixel(0, 5), kRed);

  Canvas(50, 20);
  Draw(2, 1, -1.0, 1.0);
  for (int32_t x = 0; x < 50; ++x) EXPECT_TRUE(DrawnRows(x).empty()) << x;
  EXPECT_EQ(bitmap.PenPoint(), (ZPoint{0, 10}));

  // Two samples over 50 columns: from the pen at the middle up to 0.5, then down to -0.5.
  Canvas(50, 20);
  Draw(1, 2, -1.0, 1.0);
  EXPECT_EQ(DrawnRows(0), Range(5, 10));
  EXPECT_EQ(DrawnRows(25).front(), 10);
  EXPECT_EQ(DrawnRows(49).back(), 15);
  EXPECT_EQ(bitmap.PenPoint(), (ZPoint{50, 15}));
}

TEST_F(ZWaveformDrawingTest, VerticalDrawingPutsTheFirstSampleAtTheBottom) {
  std::vector<float> values(20, 0.0f);
  values[0] = 1.0f;
  Samples(values);
  Canvas(10, 10);
  Draw(0, 19, -1.0, 1.0, 0, kRed, true);
  // Row 9 holds samples 0 and 1; high lies at the left edge.
  for (int32_t x = 0; x <= 5; ++x) EXPECT_NE(Pixel(x, 9), kTransparent) << x;
  EXPECT_EQ(Pixel(6, 9), kTransparent);
  EXPECT_EQ(Pixel(0, 8), kTransparent);
  EXPECT_NE(Pixel(5, 8), kTransparent);
}

}  // namespace
