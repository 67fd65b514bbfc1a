#include "editor/rack/ZEqualizerDisplay.h"

#include "core/ZLockable.h"
#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "plugin/equalizer/ZEmbeddedEqualizer.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "values/ZCaption.h"
#include "views/analysis/ZSpectrumAnalyzerGraph.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

constexpr ZPoint kEqualizerGraphSize{480, 200};
constexpr int32_t kEqualizerGainPeriod = 6;
// Band-type names on one line.
constexpr int32_t kTypeItemTextFlags = 0x10;

bool ValidRow(int32_t row) { return row >= 0 && row < ZEqualizerReadings::kRows; }

}  // namespace

void ZEqualizerReadings::SetValue(int32_t row, double value) {
  if (ValidRow(row)) fed_[static_cast<size_t>(row)][0].store(value, std::memory_order_relaxed);
}

void ZEqualizerReadings::SetSecondValue(int32_t row, double value) {
  if (ValidRow(row)) fed_[static_cast<size_t>(row)][1].store(value, std::memory_order_relaxed);
}

void ZEqualizerReadings::Refresh() {
  for (size_t r = 0; r < fed_.size(); ++r) {
    for (size_t k = 0; k < 2; ++k) shown_[r][k] = fed_[r][k].load(std::memory_order_relaxed);
  }
}

ZEqualizerDisplay::ZEqualizerDisplay(ZControl& slot, ZEmbeddedEqualizer& engine,
                                     ZSpectrumAnalyzer* analyzer)
    : engine_(engine),
      frequencyScale_(20, 20000),
      gainScale_(ZEqualizerEngine::kMinY, ZEqualizerEngine::kMaxY, kEqualizerGainPeriod,
                 ZString("dB")),
      curves_(engine),
      points_(engine) {
  editor_ = new ZGraphEditor(&slot, ZString("Equalizer"));  // a child: the slot owns it
  editor_->SetFlag(ZControlFlag::Visible, true);
  editor_->minClientSize = kEqualizerGraphSize;
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
  // First, so that the spectrum lies under the curves and the points.
  if (analyzer != nullptr) analyzer_ = std::make_unique<ZAnalyzerCurves>(*editor_, *analyzer);
  editor_->AddLayer(curves_.Channels[1], false);
  editor_->AddLayer(curves_.Channels[0], false);
  cuts_ = std::make_unique<ZCutFrequencyMarks>(*editor_, engine);
  editor_->AddLayer(points_, true);
  points_.TypeMenuRequested.AddListener(this, &ZEqualizerDisplay::OnTypeMenuRequested);
  editor_->AxisScaleX = &frequencyScale_;
  editor_->AxisScaleY = &gainScale_;
  Link(true);
}

// The analyser's view (and its layers) goes with the members, after the links are cleared.
ZEqualizerDisplay::~ZEqualizerDisplay() {
  Link(false);
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;  // the editor outlives the scales
}

void ZEqualizerDisplay::Link(bool attach) {
  ZLockable* lock = engine_.Lock;
  if (lock != nullptr) lock->Lock(true, true, false);
  engine_.GraphView = attach ? this : nullptr;
  engine_.DynamicsView = attach ? this : nullptr;
  engine_.LevelDisplay = attach ? &levels_ : nullptr;
  engine_.GainDisplay = attach ? &gains_ : nullptr;
  if (lock != nullptr) lock->Unlock(true);
}

ZControl& ZEqualizerDisplay::View() const { return *editor_; }

void ZEqualizerDisplay::Tick() {
  engine_.RefreshDisplay();
  if (analyzer_ != nullptr) analyzer_->Tick();
  if (cuts_->Follow()) editor_->Invalidate();
}

bool ZEqualizerDisplay::IsAttached() const {
  return engine_.GraphView == this || engine_.LevelDisplay == &levels_ ||
         engine_.GainDisplay == &gains_ || engine_.DynamicsView == this ||
         (analyzer_ != nullptr && analyzer_->IsAttached());
}

void ZEqualizerDisplay::OnTypeMenuRequested(ZBandPointPayload* payload) {
  if (payload != nullptr) OpenTypeMenu(payload->index);
}

void ZEqualizerDisplay::OpenTypeMenu(int32_t band) {
  typeMenu_.reset();
  if (band < 0 || band >= points_.PointCount()) return;
  menuBand_ = band;
  typeMenu_ = std::make_unique<ZMenu>(editor_, ZString("BandTypeMenu"));
  const int32_t current = points_.PointAt(band).Type;
  for (int32_t type = 0; type < kEqBandTypeCount; ++type) {
    ZMenuItem& item =
        typeMenu_->AddItem(ZCaptionRef::FromText(EqShape::TypeName(type), kTypeItemTextFlags), type);
    if (type == current) item.SetCheck(1);
  }
  typeMenu_->changeEvents[2].AddListener(this, &ZEqualizerDisplay::OnTypeMenuClosed);
  typeMenu_->ShowWindow();
}

void ZEqualizerDisplay::OnTypeMenuClosed(ZControlEventPayload*) {
  if (typeMenu_ == nullptr) return;
  const int32_t type = typeMenu_->chosenCommand;
  typeMenu_->chosenCommand = -1;
  const int32_t band = menuBand_;
  if (type < 0 || type >= kEqBandTypeCount || band < 0 || band >= points_.PointCount()) return;
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(points_.GetPointLock(), true, true);
    points_.PointAt(band).Type = type;
    points_.ClampPoints();
    points_.CommitPoints();
  }
  points_.NotifyBandsChanged();
  ZBandPointPayload changed{nullptr, &points_, band, {}};
  points_.BandChanged.ExecuteImmediately(&changed);
  editor_->Invalidate();
}

void ZEqualizerDisplay::Invalidate() { editor_->Invalidate(); }
