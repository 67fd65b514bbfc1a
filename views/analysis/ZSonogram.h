#pragma once
// ZSonogram: the recent history of an analyser channel as an image, one pixel row per frame,
// the newest at the bottom of the graph, each pixel coloured from the analyser's level colours.
// Rows live in bitmap tiles of 64; only rows that arrived since the last paint are rendered, and
// the whole history again when something that changes its look does (slope, gain, view type,
// width, view, floor, colours). A change of height discards the history.
//
// Threads. Frames arrive on the feeding thread (OnFrame, under the channel's lock): it only tries
// the sonogram's lock and drops the frame when the lock is busy or the pending pool is full; the
// pool's buffers are made at construction, so the feeding thread never allocates. Everything
// else runs on the GUI thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "draw/ZBitmap.h"
#include "dsp/analysis/ZSpectrumChannel.h"
#include "views/analysis/ZSpectrumLayer.h"

class ZSonogram : public ZSpectrumLayer, public ZSpectrumListener {
 public:
  static constexpr int32_t kTileRows = 64;
  static constexpr int32_t kMaxPending = 256;

  ZSonogram();
  ~ZSonogram() override;

  // Curves are taken per frame, not per refresh.
  void ProcessCurve() override {}
  void Normalize() override {}
  void FetchCurve(float*) override {}
  float Update() override { return 0.0f; }

  void FrameCompleted(ZSpectrumChannel& channel) override;
  // [feeding thread] One pending curve from FetchCurve, unless the pool is busy or full.
  void OnFrame() noexcept;
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  // Renders history row `row` into its tile row.
  void CreateBitmap(ZGraphEditor& editor, int32_t row);
  // Discards history, tiles and pending curves; the next paint sizes the history again.
  void Clear();

  int32_t RowCount() const noexcept { return rowCount_.load(std::memory_order_relaxed); }
  int32_t WriteIndex() const noexcept { return writeIndex_; }
  int32_t TileCount() const noexcept { return static_cast<int32_t>(tiles_.size()); }
  const ZBitmap& Tile(int32_t index) const { return *tiles_[size_t(index)]; }
  int32_t PendingCount();
  ZCriticalSection& GetLock() noexcept { return lock_; }

 protected:
  // [feeding thread] The frame's curve into out; false drops the frame.
  virtual bool FetchFrame(float* out) noexcept;

 private:
  struct Look {
    double slope = 0.0, gain = 0.0, minX = 0.0, maxX = 0.0, floor = 0.0;
    int32_t viewType = 0, width = 0;
    ZLevelColorList colors{};
    bool SameAs(const Look& other) const noexcept;
  };
  Look CurrentLook(const ZGraphEditor& editor) const;
  void MovePending();
  void Resize(int32_t height);
  void DrawRing(ZGraphEditor& editor, ZDrawer& drawer);

  std::vector<Curve> history_;
  std::vector<std::unique_ptr<ZBitmap>> tiles_;
  std::atomic<int32_t> rowCount_{0};
  int32_t writeIndex_ = 0;
  int32_t renderIndex_ = 0;
  // Rows written since the last render; a whole ring of them re-renders every row.
  int32_t fresh_ = 0;
  ZCriticalSection lock_;
  std::vector<Curve> pool_;
  int32_t pending_ = 0;
  Look cached_;
};

// The sonogram of one analyser channel's curve kind.
class ZSpectrumSonogram final : public ZSonogram {
 public:
  // Unlinked here, while the frames' virtual calls still reach this class; the base's second
  // unlink does nothing.
  ~ZSpectrumSonogram() override { StopListening(); }
  // The source's curve, waiting for its locks; zeros without a source.
  void FetchCurve(float* out) override;

 protected:
  // The source's curve without waiting; false while the engine is busy.
  bool FetchFrame(float* out) noexcept override;

 public:

  ZSpectrumChannel* Channel = nullptr;
  int32_t Kind = 0;
};
