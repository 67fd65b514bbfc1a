#pragma once
// EqResponseGraph: the integrated equaliser's response layer. Each paint takes a snapshot of the
// sections the engine designed for its run-time band instances (with its cut cascades) and
// evaluates it per pixel column the way the engine runs it (EqInstanceLevelDb): the whole
// equaliser's curve for one channel, or one band's own curve (EqResponseGraph::Of). It draws a
// continuous curve (filled to the baseline or between the curve and 0 dB) or BarCount bars.
//
// Threads: [GUI thread] everything. The snapshot only tries the engine's lock and keeps the
// previous snapshot while it is busy; it never designs filters (the engine's update does, on the
// audio side), so the audio thread never waits for a paint.

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/ZDrawer.h"
#include "dsp/eq/EqCutCascade.h"
#include "dsp/eq/EqResponseLevel.h"
#include "dsp/eq/EqShapeCurveSlot.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "views/eq/EqCurvePaint.h"
#include "views/graph/ZGraphLayer.h"

class EqShape;
class ZEqualizerEngine;

// One run-time band instance as the snapshot keeps it.
struct EqBandSnapshot {
  std::vector<ZEqFilterChain> Chains;
  EqInstanceResponse Response;
};

class EqResponseGraph : public ZGraphRangeLayer, public EqShapeCurve {
 public:
  static constexpr double kFloorDb = -200.0;
  // CurveFlags bits.
  static constexpr uint8_t kFillToZero = 0x01;
  static constexpr uint8_t kAdjustColor = 0x02;

  explicit EqResponseGraph(ZEqualizerEngine* owner = nullptr, const EqShape* band = nullptr) noexcept
      : Owner(owner), Band(band) {}

  // The band's own curve, made in its curve slot on first use with owner as its engine.
  static EqResponseGraph& Of(EqShape& band, ZEqualizerEngine& owner);

  // The view transform over the equaliser axis and the engine's display range.
  void UpdateMapping(ZGraphEditor& editor) override;
  // Snapshot, then the curve or the bars over the plot inside the clip.
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  // Refreshes the snapshot (see the class comment); never throws.
  void TakeSnapshot() noexcept;
  // The magnitude in dB at x = log10 of a frequency in Hz from the last snapshot: 0 for a band
  // curve with nothing in it, the floor at and above half the sample rate and where nothing
  // passes.
  double ResponseDb(double x) const noexcept;
  // The engine's display range (-24..24 without Owner).
  EqDisplayRange DisplayRange() const noexcept;

  ZEqualizerEngine* Owner;
  int32_t Channel = 0;
  double SampleRate = 0.0;
  double NyquistLog = 0.0;
  std::vector<std::unique_ptr<EqBandSnapshot>> Snapshots;
  const EqShape* Band;
  int32_t SnapshotCount = 0;
  bool BandsEnabled = true;
  // The engine's cut cascades at the last snapshot (none for a band's curve).
  EqCutCascades Cuts;
  ZGraphPoints UpperPoints;
  ZGraphPoints LowerPoints;

  float LineAlpha = 1.0f;
  int32_t LineWidth = 2;
  float FillAlpha = 0.3f;
  uint8_t CurveFlags = 0;
  double Baseline = 0.0;
  // 0: a continuous curve; n >= 1: n bars across the axis.
  int32_t BarCount = 0;
  bool Rainbow = false;
  float RainbowAlpha = 1.0f;

 private:
  // A plot column's axis value with its frequency's z^-1, kept between paints while the clip,
  // the mapping and the rate stay.
  struct Column {
    double x;
    double frequency;
    std::complex<double> z1;
  };
  void CopyFromOwner();
  double ResponseDb(double x, EqResponsePoint& point) const noexcept;
  const Column* ColumnsOver(const ZRect& clip);
  void PaintCurve(ZDrawer& drawer, const ZRect& clip, const EqDisplayRange& range, uint32_t color);
  void PaintBars(ZDrawer& drawer, const EqDisplayRange& range, uint32_t color);

  std::vector<Column> columns_;
  double columnsRate_ = 0.0;
};

// The engine's two whole-equaliser curves, for the first and the second channel.
struct EqResponseCurves {
  explicit EqResponseCurves(ZEqualizerEngine& engine) noexcept;
  EqResponseGraph Channels[2];
};
