#include "editor/ZEditorAnalyzer.h"

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "editor/rack/ZAnalyzerCurves.h"
#include "gui/ZControlFlags.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/controls/ZZoomer.h"

// What the tap's slot holds: forwards to the analyser while it lives (the analyser empties the
// slot before it goes).
class ZEditorAnalyzer::TapFeed final : public ZAnalyzerDisplay {
 public:
  explicit TapFeed(ZEditorAnalyzer& owner) : owner_(owner) {}
  void Setup(ZLockable& processingLock, double sampleRate) override {
    owner_.tap_.Setup(processingLock, sampleRate);
  }
  void ProcessAudio(float* const* inputs, float* const* outputs, float* const* sideChain,
                    int32_t count, int32_t channelCount) override {
    owner_.tap_.ProcessAudio(inputs, outputs, sideChain, count, channelCount);
  }
  bool IsRunning() const override { return owner_.tap_.IsRunning(); }
  // [GUI thread]
  void InvalidateViews() override {
    owner_.tap_.Analyzer.ApplyPendingDisplaySettings();
    owner_.curves_->Tick();
  }
  const ZEditorAnalyzer* Owner() const noexcept { return &owner_; }

 private:
  ZEditorAnalyzer& owner_;
};

ZEditorAnalyzer::ZEditorAnalyzer(ZControl& parent, ZXMLItem& element) {
  static const ZXMLKey kSource("source");
  const int32_t source = element.GetRequiredAttribute(kSource).GetInt();
  if (source < 1 || source > 16) throw ZException({}, ZString(kInvalidSource), ZException::kGeneral);
  tapIndex_ = source - 1;
  ZSpectrumAnalyzer& analyzer = tap_.Analyzer;
  analyzer.Source = 2;
  // The plug-in sets its taps up on the host's thread, while this editor paints.
  analyzer.DeferDisplaySettings = true;
  analyzer.Alpha = analyzer.AlphaDefault = 0.75f;
  const ZVariant& stored = element.GetValue();
  if (stored.GetType() != ZVariant::kText || stored.ToString().Length() > 0) {
    ZMemoryStream bytes;
    element.WriteValueToStream(bytes, false, kMaxSettingsBytes);
    bytes.Seek(0, 0);
    ZXMLItem settings;
    settings.LoadFromStream(bytes);
    analyzer.Store(ZStoreContext{0, &settings});
  }
  graph_ = new ZGraphEditor(&parent, ZString("Graph"));
  graph_->controlType = 1;
  analyzer.SourceOptions &= static_cast<uint8_t>(~ZSpectrumAnalyzer::kViewOptions);
  curves_ = std::make_unique<ZAnalyzerCurves>(*graph_, analyzer);
  graph_->ZoomerX().SetVisible(false);
  graph_->ZoomerY().SetVisible(false);
  graph_->Options &= ~(ZGraphEditor::kZoomerXShown | ZGraphEditor::kZoomerYShown);
  // Round figures on the axes: the frequency rows below, and on the right, the tap's level
  // axis (it has none on the left), whole decibels over the range the graph shows.
  graph_->Options &= ~ZGraphEditor::kLeftLabels;
  ZAnalyzerCurves::BuildLevelScale(levelScale_, graph_->RangeRightY.min, graph_->RangeRightY.max);
  graph_->AxisScaleX = &frequencyScale_;
  graph_->ScaleRightY = &levelScale_;
  graph_->SetFlag(ZControlFlag::HitTestable, false);
}

ZEditorAnalyzer::~ZEditorAnalyzer() {
  Detach();
  // The graph outlives the scales.
  graph_->AxisScaleX = graph_->ScaleRightY = nullptr;
}

void ZEditorAnalyzer::Detach() {
  if (displays_ == nullptr) return;
  std::unique_ptr<ZAnalyzerDisplay> mine;
  {
    const ZLockGuard lock(displays_->displayLock, true, true);
    auto& slot = displays_->analyzers[static_cast<size_t>(tapIndex_)];
    const auto* feed = dynamic_cast<const TapFeed*>(slot.get());
    if (feed != nullptr && feed->Owner() == this) mine = std::move(slot);
  }
  displays_ = nullptr;
}

void ZEditorAnalyzer::AttachToTap(ZAnalysisDisplays& displays) {
  Detach();
  std::unique_ptr<ZAnalyzerDisplay> feed = std::make_unique<TapFeed>(*this);
  {
    const ZLockGuard lock(displays.displayLock, true, true);
    // What held the slot goes after the lock is released.
    displays.analyzers[static_cast<size_t>(tapIndex_)].swap(feed);
  }
  displays_ = &displays;
}
