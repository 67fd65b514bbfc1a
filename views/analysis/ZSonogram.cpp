#include "views/analysis/ZSonogram.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "views/graph/ZGraphEditor.h"

ZSonogram::ZSonogram() : pool_(kMaxPending) { Clear(); }

// The feeding thread may be delivering a frame: unlink while FrameCompleted is still ours.
ZSonogram::~ZSonogram() { StopListening(); }

void ZSonogram::FrameCompleted(ZSpectrumChannel&) { OnFrame(); }

bool ZSonogram::FetchFrame(float* out) noexcept {
  try {
    FetchCurve(out);
    return true;
  } catch (...) {
    return false;
  }
}

void ZSonogram::OnFrame() noexcept {
  if (rowCount_.load(std::memory_order_relaxed) <= 0) return;
  const ZTryLockGuard guard(lock_, true);
  if (!guard.Held() || pending_ >= kMaxPending) return;
  if (FetchFrame(pool_[size_t(pending_)].data())) ++pending_;
}

int32_t ZSonogram::PendingCount() {
  const ZLockGuard guard(lock_, true, true);
  return pending_;
}

void ZSonogram::Clear() {
  const ZLockGuard guard(lock_, true, true);
  history_.clear();
  tiles_.clear();
  rowCount_.store(0, std::memory_order_relaxed);
  writeIndex_ = renderIndex_ = fresh_ = pending_ = 0;
  // The pool stays: the feeding thread must never have to make a buffer.
}

void ZSonogram::MovePending() {
  const ZLockGuard guard(lock_, true, true);
  const int32_t n = RowCount();
  for (int32_t k = 0; k < pending_ && n > 0; ++k) {
    history_[size_t(writeIndex_)] = pool_[size_t(k)];
    writeIndex_ = (writeIndex_ + 1) % n;
  }
  fresh_ += pending_;
  pending_ = 0;
}

bool ZSonogram::Look::SameAs(const Look& o) const noexcept {
  const auto near = [](double a, double b) { return std::abs(a - b) < 1e-10; };
  return colors == o.colors && width == o.width && viewType == o.viewType && near(slope, o.slope) &&
         near(gain, o.gain) && near(minX, o.minX) && near(maxX, o.maxX) && near(floor, o.floor);
}

ZSonogram::Look ZSonogram::CurrentLook(const ZGraphEditor& editor) const {
  Look look;
  look.slope = GetSlope();
  look.gain = GetGain();
  look.viewType = ViewType != nullptr ? *ViewType : 0;
  look.minX = editor.ViewMinX.Get();
  look.maxX = editor.ViewMaxX.Get();
  look.width = editor.PlotRect.x2 - editor.PlotRect.x1 + 1;
  look.floor = GetLevelFloor();
  look.colors = Source != nullptr ? Source->Colors : kDefaultLevelColors;
  return look;
}

void ZSonogram::Resize(int32_t height) {
  writeIndex_ = renderIndex_ = fresh_ = 0;
  history_.assign(size_t(height), Curve{});
  tiles_.resize(size_t((height + kTileRows - 1) / kTileRows));
  for (auto& tile : tiles_) tile = std::make_unique<ZBitmap>();
  rowCount_.store(height, std::memory_order_relaxed);
}

void ZSonogram::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  MovePending();
  const int32_t n = RowCount();
  if (fresh_ >= n) {
    // A whole ring arrived: every row is new.
    for (int32_t row = 0; row < n; ++row) CreateBitmap(editor, row);
  } else {
    for (; renderIndex_ != writeIndex_; renderIndex_ = (renderIndex_ + 1) % n)
      CreateBitmap(editor, renderIndex_);
  }
  renderIndex_ = writeIndex_;
  fresh_ = 0;

  const Look look = CurrentLook(editor);
  const int32_t height = std::max(editor.PlotRect.y2 - editor.PlotRect.y1 + 1, 0);
  if (height != n || !look.SameAs(cached_)) {
    cached_ = look;
    if (height != n) Resize(height);
    for (int32_t row = 0; row < height; ++row) CreateBitmap(editor, row);
  }
  DrawRing(editor, drawer);
}

void ZSonogram::DrawRing(ZGraphEditor& editor, ZDrawer& drawer) {
  const int32_t n = RowCount();
  if (n <= 0 || cached_.width <= 0) return;
  uint32_t style = 0;
  drawer.GetColor(style, 1);
  const uint32_t own = static_cast<uint32_t>(static_cast<int32_t>(Opacity * 255.0f)) & 0xFF;
  const auto alpha = static_cast<uint8_t>((own + 1) * (style >> 24) / 256);
  const ZRect& plot = editor.PlotRect;
  int32_t y = plot.y1;
  const int32_t parts[2][2] = {{writeIndex_, n}, {0, writeIndex_}};
  for (const auto& part : parts) {
    for (int32_t r = part[0]; r < part[1];) {
      const int32_t run = std::min(kTileRows - r % kTileRows, part[1] - r);
      const ZRect target{plot.x1, y, plot.x2, y + run - 1};
      drawer.BitBlt(target, *tiles_[size_t(r / kTileRows)], {0, r % kTileRows}, alpha,
                    ZBlendModes::AlphaBlend);
      y += run;
      r += run;
    }
  }
}

void ZSonogram::CreateBitmap(ZGraphEditor& editor, int32_t row) {
  try {
    const ZRect& plot = editor.PlotRect;
    const int32_t w = plot.x2 - plot.x1 + 1;
    if (w <= 0) return;
    ZBitmap& tile = *tiles_[size_t(row / kTileRows)];
    tile.SetSize({w, kTileRows});
    tile.SetChanged();
    levels_ = history_[size_t(row)];
    if (Source != nullptr) Source->ApplyPrefilter(levels_.data());
    Process(levels_.data());
    BuildDisplayCurve(levels_.data());
    const double minX = editor.ViewMinX.Get(), span = editor.ViewMaxX.Get() - minX;
    ChooseSampler(span, w);
    const ZLevelColorList& colors = Source != nullptr ? Source->Colors : kDefaultLevelColors;
    uint32_t* pixels = tile.Pixels() + size_t(row % kTileRows) * size_t(w);
    const int32_t steps = std::max(plot.x2 - plot.x1, 1);
    for (int32_t j = 0; j < w; ++j)
      pixels[j] = LevelColor(colors, Sample(minX + span * j / steps));
  } catch (const ZException&) {
    // The row keeps what it had.
  } catch (...) {
    ZReportSystemException(ZString("Sonogram::CreateBitmap"));
  }
}

void ZSpectrumSonogram::FetchCurve(float* out) { FetchChannelCurve(Channel, Kind, out); }

bool ZSpectrumSonogram::FetchFrame(float* out) noexcept {
  if (Source == nullptr || Channel == nullptr) return false;
  return Source->TryGetSpectrumCurve(*Channel, out, Kind, GetDeharmonize());
}
