#include "views/analysis/ZSpectrumAnalyzerGraph.h"

#include <algorithm>
#include <cmath>

#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.301029995663981;

float CurrentLevel(const ZSpectrumLayer& layer) {
  const auto& levels = layer.Levels();
  return *std::max_element(levels.begin(), levels.end());
}

}  // namespace

ZSpectrumAnalyzerGraph::ZSpectrumAnalyzerGraph(ZSpectrumAnalyzer& analyzer)
    : analyzer_(analyzer) {
  for (int32_t k = 0; k < ZSpectrumAnalyzer::kCurveLayers; ++k) {
    ZSpectrumChannelLayer& layer = curves_[size_t(k)];
    LinkLayer(layer);
    layer.Channel = &analyzer_.GetChannel(k % 2);
    layer.Kind = k / 2;
  }
  LinkLayer(comparison_);
  comparison_.StoredCurve = analyzer_.ComparisonCurve.data();
  // The sonogram rows are tilted and banded but not smoothed.
  sonogram_.Source = &analyzer_;
  sonogram_.Slope = &analyzer_.Slope;
  sonogram_.Gain = &analyzer_.Gain;
  sonogram_.Deharmonize = &analyzer_.Deharmonize;
  sonogram_.ViewType = &analyzer_.ViewType;
  sonogram_.Channel = &analyzer_.GetChannel(0);
  analyzer_.GetChannel(0).AddListener(sonogram_);
  analyzer_.AttachView(*this);
  ApplyLooks();
}

ZSpectrumAnalyzerGraph::~ZSpectrumAnalyzerGraph() = default;

void ZSpectrumAnalyzerGraph::LinkLayer(ZSpectrumLayer& layer) {
  ZSpectrumAnalyzer& a = analyzer_;
  layer.Source = &a;
  layer.Slope = &a.Slope;
  layer.Gain = &a.Gain;
  layer.Deharmonize = &a.Deharmonize;
  layer.Smoother = &a.Smoother;
  layer.SmoothnessEnv = &a.SmoothnessEnv;
  layer.ViewType = &a.ViewType;
  layer.MaximizedSmoothing = &a.MaximizedSmoothing;
  layer.ZSpectrumCurveSettings::Normalize = &a.Normalize;
  layer.NormalizeAbove0 = &a.NormalizeAbove0;
  layer.PeakValue = &a.SharedPeak;
  layer.UsePeakMax = &a.UsePeakMax;
  layer.Decay = &a.Decay;
}

namespace {

void ApplyLook(ZSpectrumCurveLayer& layer, const ZAnalyzerLayerLook& look) {
  layer.Flags = look.visible ? layer.Flags | ZGraphLayer::kVisible
                             : layer.Flags & ~ZGraphLayer::kVisible;
  layer.Opacity = look.alpha;
  layer.Line = look.line;
  layer.Fill = look.fill;
  layer.LineWidth = look.lineWidth;
  layer.ShowPeaks = look.peaks;
  layer.ColorBand = look.colorBand;
  layer.ColorBandFill = look.colorBandFill;
  layer.ColorBandRow = std::max(look.bandRow, 0);
  layer.Color = look.color;
  // An own colour keeps the layer's colour index; without one the layer takes style colour 1.
  if ((look.color >> 24) == 0) layer.ColorIndex = 1;
  layer.Rainbow = look.rainbow;
  layer.RainbowAlpha = look.rainbowAlpha;
}

}  // namespace

void ZSpectrumAnalyzerGraph::ApplyLooks() {
  for (int32_t k = 0; k < ZSpectrumAnalyzer::kCurveLayers; ++k)
    ApplyLook(curves_[size_t(k)], analyzer_.CurveLayers[size_t(k)]);
  ApplyLook(comparison_, analyzer_.ComparisonLayer);
  const bool shown = analyzer_.SonogramVisible;
  if (!shown && sonogram_.RowCount() > 0) sonogram_.Clear();
  sonogram_.Flags = shown ? sonogram_.Flags | ZGraphLayer::kVisible
                          : sonogram_.Flags & ~ZGraphLayer::kVisible;
  sonogram_.Opacity = analyzer_.SonogramLayerAlpha;
}

void ZSpectrumAnalyzerGraph::AddExtraCurve(ZSpectrumLayer& layer, float* levelTarget) {
  extras_.push_back({&layer, levelTarget});
  if (editor_ != nullptr) editor_->AddLayer(layer, false);
}

void ZSpectrumAnalyzerGraph::AddLayersTo(ZGraphEditor& editor) {
  editor.AddLayer(comparison_, true);
  for (ZSpectrumChannelLayer& layer : curves_) editor.AddLayer(layer, true);
  for (const Extra& extra : extras_) editor.AddLayer(*extra.layer, true);
  editor.AddLayer(sonogram_, true);
}

void ZSpectrumAnalyzerGraph::AttachGraph(ZGraphEditor& editor) {
  editor_ = &editor;
  editor.OnBeforePaint.AddListener(this, &ZSpectrumAnalyzerGraph::OnBeforePaint);
  AddLayersTo(editor);
  if (CursorReadout) {
    editor.Options |= ZGraphEditor::kVerticalCursorLine | ZGraphEditor::kHorizontalCursorLine |
                      ZGraphEditor::kValueTooltip;
    editor.SetFormatPoint(&FormatCursorText);
  }
  const uint8_t flags = analyzer_.SourceOptions;
  if ((flags & ZSpectrumAnalyzer::kLogFrequencyAxis) != 0) {
    editor.FullRange.minX = kLog20;
    editor.FullRange.maxX = kLog20000;
    editor.SetFormatX(&FormatFrequencyAxis);
  }
  if ((flags & ZSpectrumAnalyzer::kLeftLevelAxis) != 0) editor.SetFormatY(&FormatDecibels);
  if ((flags & ZSpectrumAnalyzer::kRightLevelAxis) != 0) {
    editor.Options |= ZGraphEditor::kRightLabels;
    editor.SetFormatRightY(&FormatDecibels);
    editor.Options &= ~ZGraphEditor::kRightLabelsFollowZoom;
  }
  editor.LinkViewRange(analyzer_.Zoom);
  ShowLevelRange((flags & ZSpectrumAnalyzer::kLeftLevelAxis) != 0,
                 (flags & ZSpectrumAnalyzer::kRightLevelAxis) != 0, analyzer_.LevelFloor);
  analyzer_.ApplyDisplaySettings();
  ApplyLooks();
  editor.Relayout();
}

void ZSpectrumAnalyzerGraph::FormatFrequencyAxis(ZString& out, ZGraphEditor&, double value) {
  out = FormatFrequency(std::pow(10.0, value));
}

void ZSpectrumAnalyzerGraph::FormatDecibels(ZString& out, ZGraphEditor&, double value) {
  out = ZStringFormatter("{+0.2} dB").AppendDouble(value).GetOutput();
}

void ZSpectrumAnalyzerGraph::FormatCursorText(ZString& out, ZGraphEditor& editor,
                                              const double* point) {
  const double f = std::pow(10.0, point[0]);
  out = FormatFrequency(f);
  out.Append(u'\n');
  out.Append(NoteNameWithCents(f));
  out.Append(u'\n');
  ZString level;
  editor.FormatY(level, point[1]);
  out.Append(level);
}

void ZSpectrumAnalyzerGraph::UpdateLevel() {
  const ZLockGuard guard(analyzer_.GetOwnerLock(), true, true);
  float level = 0.0f;
  const bool seconds = analyzer_.ShowsTwoCurves();
  for (int32_t slot = 0; slot < ZSpectrumAnalyzer::kKinds; ++slot) {
    if (!analyzer_.CurveEnabled[size_t(slot)]) continue;
    level = std::max(level, CurrentLevel(curves_[size_t(2 * slot)]));
    if (seconds) level = std::max(level, CurrentLevel(curves_[size_t(2 * slot + 1)]));
  }
  for (const Extra& extra : extras_) {
    if (!extra.layer->HasFlags(ZGraphLayer::kVisible)) continue;
    const float own = CurrentLevel(*extra.layer);
    if (extra.levelTarget == &Level) level = std::max(level, own);
  }
  if (analyzer_.ComparisonEnable) level = std::max(level, CurrentLevel(comparison_));
  Level = level;
}

void ZSpectrumAnalyzerGraph::OnBeforePaint(ZControlEventPayload*) { UpdateLevel(); }

void ZSpectrumAnalyzerGraph::Refresh() {
  {
    const ZLockGuard guard(analyzer_.GetOwnerLock(), true, false);
    float peak = 0.0f;
    const bool seconds = analyzer_.ShowsTwoCurves();
    for (int32_t slot = 0; slot < ZSpectrumAnalyzer::kKinds; ++slot) {
      if (!analyzer_.CurveEnabled[size_t(slot)]) continue;
      peak = std::max(peak, curves_[size_t(2 * slot)].Update());
      if (seconds) peak = std::max(peak, curves_[size_t(2 * slot + 1)].Update());
    }
    for (const Extra& extra : extras_) {
      if (!extra.layer->HasFlags(ZGraphLayer::kVisible)) continue;
      const float own = extra.layer->Update();
      if (extra.layer->PeakValue == &analyzer_.SharedPeak) peak = std::max(peak, own);
    }
    if (analyzer_.ComparisonEnable) peak = std::max(peak, comparison_.Update());
    analyzer_.SharedPeak = peak;
  }
  if (editor_ != nullptr) editor_->Invalidate();
}

void ZSpectrumAnalyzerGraph::OnGuiTick(ZGuiTickPayload*) { Refresh(); }

void ZSpectrumAnalyzerGraph::ShowLevelRange(bool, bool right, double floor) {
  if (editor_ == nullptr) return;
  editor_->FullRange.minY = floor;
  editor_->FullRange.maxY = 0.0;
  if (right) editor_->RangeRightY = {floor, 0.0};
}

void ZSpectrumAnalyzerGraph::SetAxisColors(uint32_t axisColor, uint32_t gridColor) {
  if (editor_ == nullptr) return;
  editor_->LabelColor = axisColor;
  editor_->GridColor = gridColor;
}

void ZSpectrumAnalyzerGraph::Invalidate() {
  // The analyser's display settings changed: the layers follow before the repaint, the zoomers
  // follow a loaded zoom.
  ApplyLooks();
  if (editor_ == nullptr) return;
  editor_->Relayout();
  editor_->Invalidate();
}
