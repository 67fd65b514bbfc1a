#include "editor/ZEditorAnalyzer.h"

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "gui/ZControlFlags.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"
#include "views/analysis/ZSpectrumAnalyzerGraph.h"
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
  void InvalidateViews() override { owner_.tap_.InvalidateViews(); }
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
  view_ = std::make_unique<ZSpectrumAnalyzerGraph>(analyzer);
  view_->AttachGraph(*graph_);
  graph_->ZoomerX().SetVisible(false);
  graph_->ZoomerY().SetVisible(false);
  graph_->Options &= ~(ZGraphEditor::kZoomerXShown | ZGraphEditor::kZoomerYShown);
  graph_->SetFlag(ZControlFlag::HitTestable, false);
}

ZEditorAnalyzer::~ZEditorAnalyzer() { Detach(); }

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
