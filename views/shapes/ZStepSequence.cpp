#include "views/shapes/ZStepSequence.h"

#include <algorithm>
#include <cmath>

#include "core/ZSharedRandom.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZPen.h"
#include "gui/ZButtonBase.h"
#include "gui/ZStyle.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"
#include "views/graph/ZGraphEditor.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

constexpr int32_t kLabelFlags = 24;
constexpr int32_t kTypesIndex = 1;
constexpr uint8_t kIconPlacement = 0;

ZCaptionRef Text(const char* text) { return ZCaptionRef::FromText(text, kLabelFlags); }

ZString Numbered(const char* prefix, int32_t number) {
  ZString name = ZString::FromCString(prefix);
  name.Append(ZString::FromInteger(number, 10, 0, u' '));
  return name;
}

// One uniform draw in [0, 1] from the state, which it advances.
double Uniform(uint64_t& state, uint32_t& r) noexcept {
  state = ZSharedRandom::Next(state);
  r = static_cast<uint32_t>(state >> 16);
  return r == 0xFFFFFFFFu ? 0.0 : r / 4294967295.0;
}

}  // namespace

ZStepSequence::ZStepSequence(ZControl& parent, const ZString& name, const ZString& caption,
                             int32_t* count, double* values, ZSignalGenerator* generator,
                             ZControl* owner)
    : ZControl(parent.GuiRoot() != nullptr ? parent.GuiRoot() : &parent, name),
      count_(count),
      values_(values),
      generator_(generator),
      layer_(values, count, generator, owner) {
  InitAsWindow(&parent, caption, false, {0, 0}, {0, 0}, false);

  // The layer and the arrays hold 32 steps: a count outside is brought in and written back.
  const int32_t clamped = std::clamp(*count, ZStepSequenceData::kMinSteps, ZStepSequenceData::kMaxSteps);
  countValue_ = std::make_unique<ZIntValue>(ZValueRef<int32_t>::Own(clamped), ZStepSequenceData::kMinSteps,
                                            ZStepSequenceData::kMaxSteps);
  countValue_->SetIncrements(1, 10);
  if (clamped != *count) CommitCount();

  if (generator_ != nullptr) ownQuantization_ = generator_->Settings.StepQuantization;
  quantization_ = std::make_unique<ZSpecialIntValue>(ZValueRef<int32_t>::Own(ownQuantization_), 1,
                                                     ZString("Off"), 1, 100);

  layer_.Minimum = -1.0;
  layer_.Maximum = 1.0;
  layer_.DefaultValue = 0.0;
  layer_.QuantizationLevels = quantization_->Get();
  layer_.ColorIndex = 1;
  layer_.Color = 0x00FFFFFFu;
  layer_.Opacity = 1.0f;
  layer_.AlphaFactor = 220;
  layer_.BarFlags = ZBarLayerBase::kHorizontal | ZBarLayerBase::kUniformColor;
  SetCaptionType(2);
  layer_.ValueEvent.AddListener(this, &ZStepSequence::OnLayerValue);
  if (generator_ != nullptr) generator_->EventChanged.AddListener(this, &ZStepSequence::OnGeneratorChanged);

  std::copy(values, values + ZStepSequenceData::kMaxSteps, snapshotValues_.begin());
  if (generator_ != nullptr) snapshotTypes_ = generator_->Settings.Types;
  snapshotCount_ = *count;

  if (generator_ != nullptr) {
    ZButton& base = ZButton::InitSwitch(*this, ZString("StepBaseLowest"), Text("Base on 0%"),
                                        &generator_->Settings.StepBaseLowest);
    base.clickEvent.AddListener(this, &ZStepSequence::OnBaseClicked);
    (new ZSideLayout(*this, ZSideLayout::kTop))->Attach(base);
  }

  graph_ = new ZGraphEditor(this, ZString("graph"));
  graph_->AddLayer(layer_, true);
  graph_->minimalSize = {300, 200};
  graph_->Options &= ~(ZGraphEditor::kZoomerXShown | ZGraphEditor::kZoomerYShown);
  SetPrimaryChild(graph_);

  ZButton* ok = nullptr;
  ZButton& cancel = AttachOkCancelButtons(0, &ok, ZCaptionRef(), ZCaptionRef());
  // The row's buttons end the modal run: Ok with 1, Cancel with 2 after its click undid the edit.
  ok->modalValue = 1;
  cancel.modalValue = 2;
  cancel.clickEvent.AddListener(this, &ZStepSequence::OnCancel);

  presets_.SetFolder(this, ZString(kFolder), this, ZString());
  ZPresetBar::CreateEditorBar(presets_, *this);

  if (generator_ != nullptr) BuildPalette();
  BuildBottomGrid();
  Rebuild();
}

ZStepSequence::~ZStepSequence() = default;

ZStepSequenceData ZStepSequence::Data() noexcept {
  int32_t* quantization = generator_ != nullptr ? &generator_->Settings.StepQuantization : &ownQuantization_;
  return {count_, values_, quantization, generator_};
}

bool ZStepSequence::BaseOnZero() const noexcept {
  return generator_ != nullptr && generator_->Settings.StepBaseLowest;
}

ZWaitOrTryLockGuard ZStepSequence::LockSteps() const {
  return generator_ != nullptr ? generator_->LockSettings() : ZWaitOrTryLockGuard(nullptr, true, true);
}

void ZStepSequence::CommitCount() {
  const ZWaitOrTryLockGuard lock = LockSteps();
  *count_ = countValue_->Get();
  if (generator_ != nullptr) generator_->MarkChanged(false);
}

void ZStepSequence::MakeIcon(int32_t type) {
  ZBitmap& icon = icons_[static_cast<size_t>(type)];
  if (icon.Width() > 0) return;
  icon = ZBitmap(ZSize{kIconSize, kIconSize});
  ZStyle* style = GetStyle();
  const uint32_t color = style != nullptr ? style->GetColor(kTypesIndex, this, 0) : 0xFFFFFFFFu;
  const uint32_t contrast = ZColorBytes::ContrastColor(color);
  icon.Fill(color & 0xFFFFFFu);
  ZDrawerToZBitmap drawer(&icon);
  const ZSignalShapes::StepShape& shape = ZSignalShapes::Get().GetStepShape(type);
  std::array<ZDoublePoint, kIconSize + 2> line{};
  line[0] = {0.0, 31.0};
  for (int32_t i = 0; i < kIconSize; ++i) {
    const float h = 31.0f * shape[static_cast<size_t>(32 * i)];
    const int32_t top = std::min(static_cast<int32_t>(31.0f - h), 31);
    ZRect column{i, top, i, 31};
    drawer.FillRectangle(column, contrast, ZBlendModes::Overlay);
    line[static_cast<size_t>(i + 1)] = {static_cast<double>(i), static_cast<double>(31.0f - h)};
  }
  line[kIconSize + 1] = {31.0, 31.0};
  ZPen pen;
  pen.color = color | 0xFF000000u;
  pen.mode = ZBlendModes::Overlay;
  drawer.PolyLineF(line, pen, ZPoint{0, 0});
}

void ZStepSequence::BuildPalette() {
  auto* panel = new ZPanel(this, ZString("Types"), true);
  (new ZSideLayout(*this, ZSideLayout::kLeft))->Attach(*panel);
  auto* first = new ZSideLayout(*panel, ZSideLayout::kTop);
  auto* grid = new ZGridLayout(*panel, 4);
  layer_.SelectedType = -1;
  for (int32_t j = 0; j < kTypeCount; ++j) {
    MakeIcon(j);
    auto* button = new ZButton(panel, Numbered("Type", j),
                               ZCaptionRef::FromBitmap(&icons_[static_cast<size_t>(j)], kIconPlacement),
                               ZClickHandler());
    // The layer reads the group's value: clicking the selected button again releases it.
    button->SetRadioGroup(&layer_.SelectedType);
    button->switchable = true;
    button->unswitchable = true;
    button->changeEvents[0].AddListener(this, &ZStepSequence::OnTypeClicked);
    button->SetSwitchedValue(j);
    button->SetUnswitchedValue(-1);
    if (j == 0)
      first->Attach(*button);
    else
      grid->Attach(*button);
  }
}

void ZStepSequence::BuildBottomGrid() {
  gridColumns_ = generator_ != nullptr ? 4 : 2;
  new ZGridLayout(*this, gridColumns_);
  countKnob_ = new ZKnob(this, ZString("Count"), countValue_.get(), false);
  AddLabel(*this, Text("Number of steps"), *countKnob_);
  countKnob_->changeEvents[0].AddListener(this, &ZStepSequence::OnStepsChanged);
  if (generator_ == nullptr) return;

  auto* knob = new ZKnob(this, ZString("Quantization"), quantization_.get(), false);
  AddLabel(*this, Text("Quantization"), *knob);
  knob->changeEvents[0].AddListener(this, &ZStepSequence::OnQuantizationChanged);
  auto* spacer = new ZControl(this, ZString());
  spacer->controlType = kEmpty;
  new ZOccupyBorderLayout(*spacer, 8, 8, 8, 8);
  auto* buttons = new ZSideLayout(*this, ZSideLayout::kTop);
  struct RandomButton {
    const char* name;
    const char* caption;
    const char* help;
    void (ZStepSequence::*run)(ZClickEventPayload*);
  };
  const RandomButton randoms[] = {
      {"RandomValues", "Random values",
       "<name><img icon=randomize> Random values</name> button generates random sequence of "
       "values, but keeps the shape of each step.",
       &ZStepSequence::OnRandomValues},
      {"RandomShapes", "Random shapes",
       "<name><img icon=randomize> Random shapes</name> button generates random sequence of "
       "shapes, but keeps the values of each step.",
       &ZStepSequence::OnRandomShapes},
  };
  for (const RandomButton& r : randoms) {
    ZCaptionRef label = Text(r.caption);
    label.Modify().SetStdIcon(kRandomizeIcon);
    auto* button = new ZButton(this, ZString::FromCString(r.name), label, ZClickHandler(this, r.run));
    button->SetHelpText(ZString::FromCString(r.help));
    buttons->Attach(*button);
  }
}

void ZStepSequence::Rebuild() {
  const int32_t n = countValue_->Get();
  stepScale_.BuildStepTicks(1, n + 1, 1);
  graph_->AxisScaleX = &stepScale_;
  graph_->AxisScaleY = nullptr;
  layer_.DefaultValue = 0.0;
  graph_->FullRange.minY = BaseOnZero() ? 0.0 : -1.0;
  graph_->FullRange.maxY = 1.0;
  const int32_t q = quantization_->Get();
  layer_.QuantizationLevels = q;
  if (q > 1) {
    {
      ZLockGuard guard(levelScale_.Lock, true, true);
      levelScale_.Ticks.clear();
    }
    for (int32_t i = 0; i < q; ++i) {
      levelScale_.AddTick(static_cast<double>(i) / (q - 1),
                          ZCaptionRef::FromString(ZString::FromInteger(i, 10, 0, u' '), kLabelFlags));
    }
    graph_->AxisScaleY = &levelScale_;
  } else {
    percentScale_.BuildPercentTicks(BaseOnZero() ? 0 : -100, 100, 20);
    graph_->AxisScaleY = &percentScale_;
  }
  graph_->Invalidate();
}

void ZStepSequence::Apply() {
  if (generator_ != nullptr) {
    generator_->CopyBackSettings();
    generator_->Update();
    const int32_t n = std::clamp(*count_, ZStepSequenceData::kMinSteps, ZStepSequenceData::kMaxSteps);
    for (int32_t i = 0; i < n; ++i) {
      ZSignalGeneratorEvent payload{nullptr, generator_, i};
      generator_->StepEvents[0].ExecuteImmediately(&payload);
      generator_->StepEvents[1].ExecuteImmediately(&payload);
    }
  }
  ExecuteOnChange();
  graph_->Invalidate();
}

void ZStepSequence::OnStepsChanged(ZControlEventPayload*) {
  CommitCount();
  Rebuild();
  Apply();
}

void ZStepSequence::OnBaseClicked(ZClickEventPayload*) { OnStepsChanged(nullptr); }

void ZStepSequence::OnQuantizationChanged(ZControlEventPayload*) {
  ownQuantization_ = quantization_->Get();
  if (generator_ != nullptr) {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    generator_->Settings.StepQuantization = quantization_->Get();
  }
  Rebuild();
  graph_->Invalidate();
}

void ZStepSequence::OnCancel(ZClickEventPayload*) {
  {
    const ZWaitOrTryLockGuard lock = LockSteps();
    std::copy(snapshotValues_.begin(), snapshotValues_.end(), values_);
    *count_ = snapshotCount_;
    if (generator_ != nullptr) generator_->Settings.Types = snapshotTypes_;
  }
  countValue_->Set(snapshotCount_);
  Apply();
}

void ZStepSequence::OnRandomValues(ZClickEventPayload*) {
  const int32_t q = quantization_->Get();
  const int32_t n = countValue_->Get();
  uint64_t state = ZSharedRandom::GetState();
  uint32_t r = 0;
  {
    const ZWaitOrTryLockGuard lock = LockSteps();
    for (int32_t i = 0; i < n; ++i) {
      const double u = Uniform(state, r);
      if (q < 2) {
        values_[i] = static_cast<float>(2.0 * u - 1.0);
      } else {
        const double level = std::nearbyint(u * (q - 1));
        values_[i] = static_cast<float>(2.0 * level * (1.0 / (q - 1))) - 1.0f;
      }
    }
  }
  ZSharedRandom::Seed(state);
  Apply();
}

void ZStepSequence::OnRandomShapes(ZClickEventPayload*) {
  if (generator_ == nullptr) return;
  const int32_t n = countValue_->Get();
  uint64_t state = ZSharedRandom::GetState();
  uint32_t r = 0;
  {
    const ZWaitOrTryLockGuard lock = generator_->LockSettings();
    for (int32_t i = 0; i < n; ++i) {
      Uniform(state, r);
      generator_->Settings.Types[static_cast<size_t>(i)] = static_cast<int32_t>(r % kTypeCount);
    }
  }
  ZSharedRandom::Seed(state);
  Apply();
}

void ZStepSequence::OnTypeClicked(ZControlEventPayload*) { Invalidate(); }

void ZStepSequence::OnLayerValue(ZBarEditEvent* event) {
  if (generator_ != nullptr) {
    ZSignalGeneratorEvent payload{nullptr, generator_, event->index};
    generator_->StepEvents[0].ExecuteImmediately(&payload);
  }
  ExecuteOnChange();
}

void ZStepSequence::OnGeneratorChanged(ZSignalGeneratorEvent*) { Invalidate(); }

bool ZStepSequence::Store(ZXMLItem& node) {
  Data().Store(node);
  return true;
}

bool ZStepSequence::LoadState(ZXMLItem& node) {
  ZString messages;
  Data().Load(node, messages);
  if (generator_ == nullptr) quantization_->Set(ownQuantization_);
  else quantization_->Set(generator_->Settings.StepQuantization);
  countValue_->Set(*count_);
  Apply();
  Rebuild();
  countKnob_->Invalidate();
  return true;
}
