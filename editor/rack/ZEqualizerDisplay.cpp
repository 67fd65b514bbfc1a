#include "editor/rack/ZEqualizerDisplay.h"

#include "core/ZLockable.h"
#include "dsp/eq/ZEqualizerEngine.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZLayout.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kEqualizerGraphSize{480, 200};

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

ZEqualizerDisplay::ZEqualizerDisplay(ZControl& slot, ZEqualizerEngine& engine)
    : engine_(engine), curves_(engine), points_(engine) {
  editor_ = new ZGraphEditor(&slot, ZString("Equalizer"));  // a child: the slot owns it
  editor_->SetFlag(ZControlFlag::Visible, true);
  editor_->minClientSize = kEqualizerGraphSize;
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*editor_);
  editor_->AddLayer(curves_.Channels[1], false);
  editor_->AddLayer(curves_.Channels[0], false);
  editor_->AddLayer(points_, true);
  Link(true);
}

ZEqualizerDisplay::~ZEqualizerDisplay() { Link(false); }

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

void ZEqualizerDisplay::Tick() { engine_.RefreshDisplay(); }

bool ZEqualizerDisplay::IsAttached() const {
  return engine_.GraphView == this || engine_.LevelDisplay == &levels_ ||
         engine_.GainDisplay == &gains_ || engine_.DynamicsView == this;
}

void ZEqualizerDisplay::Invalidate() { editor_->Invalidate(); }
