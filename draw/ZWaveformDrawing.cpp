#include "draw/ZWaveformDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZException.h"
#include "draw/ZAverageBlend.h"
#include "draw/ZBitmap.h"
#include "draw/raster/ZLineWalk.h"
#include "io/audio/ZSampleBuffer.h"

double WaveformScale(double x, int32_t scale) noexcept {
  switch (scale) {
    case 1:
      return std::fabs(x);
    case 2:
      return x * x;
    case 3:
      return std::fabs(x) >= static_cast<double>(0.0001f)
                 ? 1.0 + std::log(std::fabs(x)) * 0.10857362047581297
                 : 0.0;
    case 4:
      return std::fabs(x) >= static_cast<double>(0.000001f)
                 ? 1.0 + std::log(std::fabs(x)) * 0.07238241365054197
                 : 0.0;
    default:
      return x;
  }
}

void ZBitmap::LineAverage(ZPoint from, ZPoint to, const ZAverageLineColor& colour) {
  const uint32_t a = colour.color >> 24;
  const uint32_t raise = colour.raiseAlpha;
  ZRaster::LineWalk(*this, from, to, [&](uint32_t& pixel, uint32_t coverage) {
    if (coverage == 0) return;
    AverageBlend(pixel, colour.color, coverage == 255 ? a : ((a + 1) * coverage) >> 8);
    RaiseAlpha(pixel, coverage == 255 ? (raise * 255 + 255) >> 8 : ((raise + 1) * coverage) >> 8);
  });
}

namespace {

class ZWaveformPainter {
 public:
  ZWaveformPainter(ZBitmap& bitmap, bool vertical, double low, double high, int32_t scale)
      : bitmap_(bitmap),
        vertical_(vertical),
        low_(low),
        high_(high),
        scale_(scale),
        timeLength_(vertical ? bitmap.Height() : bitmap.Width()),
        valueLength_(vertical ? bitmap.Width() : bitmap.Height()) {}

  int32_t TimeLength() const noexcept { return timeLength_; }

  // high lies at 0, low at the far edge; truncated toward zero.
  int32_t ValueCoordinate(double v) const noexcept {
    const double c = (high_ - WaveformScale(v, scale_)) * valueLength_ / (high_ - low_);
    if (std::isnan(c)) return 0;
    return static_cast<int32_t>(std::clamp(c, -1e9, 1e9));
  }

  ZPoint PenStart() const noexcept {
    return vertical_ ? ZPoint{bitmap_.Width() / 2, bitmap_.Height() - 1}
                     : ZPoint{0, bitmap_.Height() / 2};
  }

  void Lines(const float* samples, int32_t n, uint32_t color) {
    const ZAverageLineColor record{color, 240};
    ZPoint pen = PenStart();
    if (n == 0) {
      const int32_t c = ValueCoordinate(samples[0]);
      const ZPoint from = vertical_ ? ZPoint{c, 0} : ZPoint{0, c};
      pen = vertical_ ? ZPoint{c, bitmap_.Height()} : ZPoint{bitmap_.Width(), c};
      bitmap_.LineAverage(from, pen, record);
    }
    for (int32_t i = 0; i <= n && n > 0; ++i) {
      const int32_t c = ValueCoordinate(samples[i]);
      const ZPoint point =
          vertical_ ? ZPoint{c, static_cast<int32_t>(static_cast<double>(n - i) *
                                                     bitmap_.Height() / n)}
                    : ZPoint{static_cast<int32_t>(static_cast<double>(i) * bitmap_.Width() / n),
                             c};
      if (point == pen) continue;
      bitmap_.LineAverage(pen, point, record);
      pen = point;
    }
    bitmap_.SetPenPoint(pen);
  }

  void Spans(const float* samples, int32_t n, uint32_t color) {
    const ZRect& clip = bitmap_.Clip();
    const int32_t valueLow = vertical_ ? clip.x1 : clip.y1;
    const int32_t valueHigh = vertical_ ? clip.x2 : clip.y2;
    const int32_t timeLow = vertical_ ? clip.y1 : clip.x1;
    const int32_t timeHigh = vertical_ ? clip.y2 : clip.x2;
    const int64_t count = static_cast<int64_t>(n) + 1;
    float previousMin = 0.0f, previousMax = 0.0f;
    int64_t begin = 0;
    for (int32_t k = 1; k <= timeLength_; ++k) {
      const int64_t end = k * count / timeLength_;
      float mn = 0.0f, mx = 0.0f;
      if (end > begin) {
        mn = mx = samples[begin];
        for (int64_t i = begin + 1; i < end; ++i) {
          mn = std::min(mn, samples[i]);
          mx = std::max(mx, samples[i]);
        }
        mn = std::max(mn, -1.0f);
        mx = std::min(mx, 1.0f);
      }
      begin = end;
      mx = std::max(mx, previousMin);
      mn = std::min(mn, previousMax);
      previousMin = mn;
      previousMax = mx;
      const int32_t position = vertical_ ? bitmap_.Height() - k : k - 1;
      if (position < timeLow || position > timeHigh) continue;
      int32_t from = 0, to = 0;
      if (scale_ != 0 && mn < 0.0f && mx > 0.0f) {
        from = ValueCoordinate(std::max(-mn, mx));
        to = valueLength_ - 1;
      } else {
        from = ValueCoordinate(mx);
        to = ValueCoordinate(mn);
      }
      if (from > to) std::swap(from, to);
      from = std::max(from, valueLow);
      to = std::min(to, valueHigh);
      for (int32_t v = from; v <= to; ++v) {
        uint32_t& pixel = vertical_ ? At(v, position) : At(position, v);
        AverageBlend(pixel, color, color >> 24);
        RaiseAlpha(pixel, 240);
      }
    }
  }

 private:
  uint32_t& At(int32_t x, int32_t y) noexcept {
    return bitmap_.Pixels()[x + static_cast<int64_t>(y) * bitmap_.Width()];
  }

  ZBitmap& bitmap_;
  bool vertical_;
  double low_, high_;
  int32_t scale_;
  int32_t timeLength_;
  int32_t valueLength_;
};

}  // namespace

void DrawWaveform(const ZSampleBuffer& buffer, ZBitmap& bitmap, bool vertical, int32_t first,
                  int32_t last, double low, double high, const uint32_t* colourA,
                  const uint32_t* colourB, int32_t scale) {
  if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.Pixels() == nullptr)
    throw ZException({}, ZString("Bitmap is not initialized."), ZException::kGeneral);
  const int32_t length = buffer.GetLength();
  if (length < 1) return;
  // A range reaching outside the buffer would read past its channels.
  first = std::max(first, 0);
  last = std::min(last, length - 1);
  const int32_t n = last - first;
  ZWaveformPainter painter(bitmap, vertical, low, high, scale);
  for (int32_t ch = 0; ch < buffer.GetChannelCount(); ++ch) {
    const uint32_t color = (ch & 1) == 0 ? *colourA : *colourB;
    const float* samples = buffer.GetChannel(ch) + first;
    if (n < 0)
      bitmap.SetPenPoint(painter.PenStart());
    else if (n < painter.TimeLength())
      painter.Lines(samples, n, color);
    else
      painter.Spans(samples, n, color);
  }
}
