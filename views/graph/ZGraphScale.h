#pragma once

// ZGraphScale: the ticks of one graph axis (a label, a 0..1 position and an importance level,
// 0 major up to 3 finest), filled by a builder and laid out per zoom by LayoutLabels. Builders
// step by the finest period of the major period N, so the layout can show more levels as the
// view narrows.
//
// Threads: builders and the layout hold the scale's own lock for their whole run; owners may
// rebuild from another thread while nothing else reads the ticks. No audio-side code takes it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLockable.h"
#include "core/ZString.h"
#include "draw/ZGeometry.h"
#include "values/ZCaption.h"

class ZDrawer;

struct ZGraphScaleTick {
  ZGraphScaleTick(double tickPosition, const ZCaptionRef& caption, int8_t tickLevel)
      : label(caption), position(tickPosition), level(tickLevel) {}

  ZCaptionRef label;
  double pixel = 0.0;          // written by the layout
  double position;             // 0 = start of the axis, 1 = end
  double viewPosition = 0.0;   // written by the layout
  int32_t extent = 0;          // label width (horizontal) or height (vertical), by the layout
  ZRect rect{0, 0, -1, -1};    // label rectangle, by the layout
  int8_t level;
};

struct ZScaleLabelOptions {
  int32_t gap = 4;          // free pixels between neighbouring labels
  bool showLabels = true;   // false: labels take no room
};

struct ZScaleLabel {
  ZCaptionRef label;
  double pixel = 0.0;
  double position = 0.0;
  double viewPosition = 0.0;
  int32_t extent = 0;
  ZRect rect;
};

struct ZScaleGridLine {
  double pixel = 0.0;
  double position = 0.0;
};

// What a layout leaves for the painter: the labels in pixel order and the unlabelled grid lines.
struct ZScaleLabelList {
  std::vector<std::unique_ptr<ZScaleLabel>> labels;
  std::vector<ZScaleGridLine> gridLines;
};

class ZGraphScaleInterface {
 public:
  virtual ~ZGraphScaleInterface() = default;
  // Which labels of the axis show at this view (fractions of the scale's 0..1 range) and where,
  // and where unlabelled grid lines go. Orientation 1 is a horizontal axis, anything else a
  // vertical one (laid out upward). False when the view is too narrow for a readable scale.
  virtual bool LayoutLabels(ZDrawer& drawer, const ZRect& axis, int32_t orientation,
                            ZScaleLabelList& list, const ZScaleLabelOptions& options,
                            double viewStart, double viewEnd, int32_t fontIndex) = 0;
};

class ZGraphScale : public ZGraphScaleInterface {
 public:
  // Caption flags of every label.
  static constexpr int32_t kLabelFlags = 24;
  // A build stops at this many ticks, keeping the coarser levels (a long range or a tiny step
  // from a document must not build millions of ticks on the GUI thread).
  static constexpr int64_t kMaxTicks = 100000;

  struct Divisions {
    int32_t p1 = 1, p2 = 1, p3 = 1;
  };

  ZGraphScale() = default;
  // The linear kind: BuildLinearTicks of the arguments.
  ZGraphScale(double min, double max, int32_t period, const ZString& unit);
  ZGraphScale(const ZGraphScale&) = delete;
  ZGraphScale& operator=(const ZGraphScale&) = delete;

  // Appends a level-0 tick sharing the caption.
  void AddTick(double position, const ZCaptionRef& label);
  // The level-1 and level-2 periods and the step of a major period.
  static Divisions GetTickDivisions(int32_t period) noexcept;
  // 0 for a multiple of the period, 1, 2 for multiples of p1, p2, else 3.
  static int8_t LevelOf(int64_t value, int32_t period, const Divisions& divisions) noexcept;

  // Each builder replaces every tick.
  // start..end inclusive, "d%".
  void BuildPercentTicks(int32_t start, int32_t end, int32_t period);
  // start..end inclusive, "d".
  void BuildIntegerTicks(int32_t start, int32_t end, int32_t period);
  // start..end exclusive, "d", then an unlabelled major tick at 1.
  void BuildStepTicks(int32_t start, int32_t end, int32_t period);
  // Integers from min to max (rounded), the unit after a space; 0 is a tick when the range
  // crosses it.
  void BuildLinearTicks(double min, double max, int32_t period, const ZString& unit);
  // Times in seconds: one tick per finest period of whole milliseconds, or else one major tick
  // per step. displayEnd (kFullEnd = end) is where position 1 lies.
  static constexpr double kFullEnd = 1.7e308;
  void BuildTimeTicks(double start, double end, double step, double displayEnd = kFullEnd);

  bool LayoutLabels(ZDrawer& drawer, const ZRect& axis, int32_t orientation, ZScaleLabelList& list,
                    const ZScaleLabelOptions& options, double viewStart, double viewEnd,
                    int32_t fontIndex) override;

  ZCriticalSection Lock;
  std::vector<std::unique_ptr<ZGraphScaleTick>> Ticks;

 protected:
  // Under the lock already held.
  void Append(double position, const ZString& text, int8_t level);
  void Append(double position, const char* text, int8_t level);

 private:
  // One tick per finest period of every integer first..last (coarser when that would exceed
  // kMaxTicks), levelled against the period; label(v) and position(v) give the rest.
  template <class Label, class Position>
  void BuildStepped(int64_t first, int64_t last, int32_t period, const Label& label,
                    const Position& position);
};

// Logarithmic 1 Hz .. 20 kHz rows within min..max Hz ("1k", "1.5k" ...).
class ZFrequencyScale : public ZGraphScale {
 public:
  ZFrequencyScale(int32_t minHz, int32_t maxHz);
};

// "silence", then -120 dB up to maxDb on a square-root amplitude axis.
class ZSqrtDecibelScale : public ZGraphScale {
 public:
  explicit ZSqrtDecibelScale(int32_t maxDb);
};

// "silence", then -90 dB up to maxDb on an amplitude axis; one level per 24 dB down.
class ZDecibelScale : public ZGraphScale {
 public:
  explicit ZDecibelScale(int32_t maxDb);
};

// Four bars of four beats: "1", "1.2" ... "4.4", one tick per sixteenth of the axis.
class ZBeatScale : public ZGraphScale {
 public:
  ZBeatScale();
};

// One of nine ready-made meter scales by display type (0 = off), each built on first use.
class ZMeterScaleSelector : public ZGraphScaleInterface {
 public:
  static constexpr int32_t kTypeCount = 9;
  // The scale of a type 1..9; null for any other.
  ZGraphScale* ScaleFor(int32_t type);
  // The chosen scale's layout; false for a type outside 1..9.
  bool LayoutLabels(ZDrawer& drawer, const ZRect& axis, int32_t orientation, ZScaleLabelList& list,
                    const ZScaleLabelOptions& options, double viewStart, double viewEnd,
                    int32_t fontIndex) override;

  int32_t DisplayType = 0;

 private:
  std::array<std::unique_ptr<ZGraphScale>, kTypeCount> scales_;
};

// The value texts a graph editor shows on an axis no scale labels (the float is ignored).
ZString& AxisTextPercent(ZString& out, float, double value);
// The value is a square-root amplitude.
ZString& AxisTextSquaredGainDb(ZString& out, float, double value);
ZString& AxisTextSignedDb(ZString& out, float, double value);
ZString& AxisTextLU(ZString& out, float, double value);
