#pragma once
// ZEqualizerDisplay: the graph of an integrated equaliser in its module's panel: the response
// curves of both channels, the band points (dragged, they edit the bands under the engine's
// lock and leave an update pending for the audio side) and the level and gain readings of the
// dynamic bands. The display is the engine's graph and dynamics view and its level and gain
// display while it lives.
//
// The high-pass and low-pass marks show the cut frequencies and drag them as edits of their
// parameters. A right click on a band opens the band-type menu; the type chosen there is the band's. With an
// analyser, its spectrum curves lie under the response curves ("Analyzer13"), and the display
// is one of the analyser's views while it lives; the curves are fetched again only at a tick
// after the analyser completed a frame, so an idle panel does no spectrum work.
//
// The engine's display links are plain pointers that the audio side follows under the engine's
// lock (it only tries it): the display sets them and clears them holding that lock, so that a
// block never meets a display that is gone.
//
// Threads: [main thread] everything but the level and gain rows' SetValue, which the audio side
// calls under the engine's lock.

#include <array>
#include <atomic>
#include <memory>

#include "dsp/eq/EqDynamicsDisplay.h"
#include "editor/rack/ZAnalyzerCurves.h"
#include "editor/rack/ZCutFrequencyMarks.h"
#include "editor/rack/ZModuleDisplay.h"
#include "views/eq/EqPointsGraph.h"
#include "views/eq/EqResponseGraph.h"
#include "views/graph/ZGraphScale.h"

class ZEmbeddedEqualizer;
class ZEqualizerEngine;
class ZGraphEditor;
class ZMenu;
class ZSpectrumAnalyzer;
class ZSpectrumAnalyzerGraph;
struct ZControlEventPayload;

// The readings of one kind (level, or the gain range) per display row.
class ZEqualizerReadings : public EqDynamicsDisplay {
 public:
  static constexpr int32_t kRows = 2;

  void SetValue(int32_t row, double value) override;
  void SetSecondValue(int32_t row, double value) override;
  void SetSampleRate(double) override {}
  // What the audio side gave becomes the shown values.
  void Refresh() override;

  // The shown values, in dB.
  double Value(int32_t row) const { return shown_[static_cast<size_t>(row)][0]; }
  double SecondValue(int32_t row) const { return shown_[static_cast<size_t>(row)][1]; }

 private:
  std::array<std::array<std::atomic<double>, 2>, kRows> fed_{};
  std::array<std::array<double, 2>, kRows> shown_{};
};

class ZEqualizerDisplay : public ZModuleDisplay, public EqDisplayView, public ZEventLinks {
 public:
  ZEqualizerDisplay(ZControl& slot, ZEmbeddedEqualizer& engine,
                    ZSpectrumAnalyzer* analyzer = nullptr);
  ~ZEqualizerDisplay() override;

  ZControl& View() const override;
  // The engine's display refresh: the graph when the bands changed, the readings always.
  void Tick() override;
  bool IsAttached() const override;
  void Invalidate() override;

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  EqBandPointsGraph& Points() noexcept { return points_; }
  EqResponseGraph& Curve(int32_t channel) noexcept { return curves_.Channels[channel]; }
  const ZEqualizerReadings& Levels() const noexcept { return levels_; }
  const ZEqualizerReadings& Gains() const noexcept { return gains_; }
  ZCutFrequencyMarks& Cuts() const noexcept { return *cuts_; }
  // The analyser's curves, or null without an analyser.
  ZSpectrumAnalyzerGraph* Analyzer() const noexcept {
    return analyzer_ != nullptr ? &analyzer_->Graph() : nullptr;
  }

  // The band-type menu of a band: one item per type, the band's own checked. Null when none is
  // open.
  void OpenTypeMenu(int32_t band);
  ZMenu* TypeMenu() const noexcept { return typeMenu_.get(); }
  // The menu closed: a chosen type becomes the band's type.
  void OnTypeMenuClosed(ZControlEventPayload* payload);

 private:
  void Link(bool attach);
  void OnTypeMenuRequested(ZBandPointPayload* payload);

  ZEqualizerEngine& engine_;
  ZGraphEditor* editor_ = nullptr;
  // The axes: frequency along the bottom, the bands' gain on the left.
  ZFrequencyScale frequencyScale_;
  ZGraphScale gainScale_;
  EqResponseCurves curves_;
  EqBandPointsGraph points_;
  ZEqualizerReadings levels_;
  ZEqualizerReadings gains_;
  std::unique_ptr<ZAnalyzerCurves> analyzer_;
  std::unique_ptr<ZCutFrequencyMarks> cuts_;
  std::unique_ptr<ZMenu> typeMenu_;
  int32_t menuBand_ = -1;
};
