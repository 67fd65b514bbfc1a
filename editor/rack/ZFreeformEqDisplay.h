#pragma once
// ZFreeformEqDisplay: the free-form equaliser's graph in its panel ("Matching"): the spectrum
// of its input, output and side-chain under the drawn curve, the source and target spectra its
// automatic equalisation captured, and the curve itself, edited on the envelope graph (with the
// graph's own envelope menu) under the module's lock; its points read as the module's tooltips. The gain axis spans +-"Range" and follows
// it. The capture buttons are the module's command switches among the panel's controls.
//
// The analyser runs only while this display is one of its views. The display owns its layers
// and takes them out of the graph editor when it goes, before the editor is torn down.
//
// Threads: [main thread] everything; the module feeds the analyser on the audio side.

#include <memory>

#include "editor/rack/ZEqAnalysisLayers.h"
#include "editor/rack/ZGraphDisplay.h"
#include "views/graph/ZEnvelopeGraph.h"
#include "views/graph/ZGraphScale.h"

class ZFreeformEqualizer;

class ZFreeformEqDisplay : public ZGraphDisplay {
 public:
  ZFreeformEqDisplay(ZControl& slot, ZFreeformEqualizer& equalizer);
  ~ZFreeformEqDisplay() override;

  void Tick() override;
  bool IsAttached() const override { return analysis_->Analyzer().IsAttached(); }

  ZEnvelopeGraph& CurveLayer() const noexcept { return *curve_; }
  ZAutoEqCurvesLayer& AnalysisLayer() const noexcept { return analysis_->Layer(); }
  ZAnalyzerCurves& Analyzer() const noexcept { return analysis_->Analyzer(); }
  const ZGraphScale& GainScale() const noexcept { return gainScale_; }

 private:
  void FollowRange();

  ZFreeformEqualizer& equalizer_;
  double range_ = 0.0;
  ZFrequencyScale frequencyScale_;
  ZGraphScale gainScale_;
  std::unique_ptr<ZEqAnalysisLayers> analysis_;
  std::unique_ptr<ZEnvelopeGraph> curve_;
};
