#include "editor/rack/ZMacroControlsDisplay.h"

#include <utility>

#include "editor/rack/ZLiveMeterBar.h"
#include "editor/rack/ZPanelBinding.h"
#include "gui/ZControlFlags.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLayout.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZMultiParameterMenuValue.h"
#include "widgets/controls/ZKnob.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/controls/ZValueButton.h"

namespace {

constexpr int32_t kMacroLabelFlags = 24;
constexpr int32_t kMacroCaption = 1;
// Room for the knob's value text under it.
constexpr int32_t kMacroKnobHeight = 36;

ZCaptionRef MacroLabel(const ZString& text) {
  return ZCaptionRef::FromString(text, kMacroLabelFlags);
}

}  // namespace

std::unique_ptr<ZMacroControlsDisplay> ZMacroControlsDisplay::Create(ZControl& slot,
                                                                     ZAudioPlugin& plugin) {
  std::vector<ZMultiParameter*> shown;
  for (const auto& part : plugin.MultiParameterList) {
    auto* mp = dynamic_cast<ZMultiParameter*>(part.get());
    // An unnamed one is a free slot, not a control of the rack.
    if (mp != nullptr && mp->Visible.IsOn() && mp->Value.HasName()) shown.push_back(mp);
  }
  if (shown.empty()) return nullptr;
  return std::make_unique<ZMacroControlsDisplay>(slot, shown);
}

ZMacroControlsDisplay::ZMacroControlsDisplay(ZControl& slot,
                                             const std::vector<ZMultiParameter*>& shown) {
  panel_ = new ZPanel(&slot, ZString("MacroControls"), true);  // a child: the slot owns it
  panel_->SetFlag(ZControlFlag::Visible, true);
  panel_->SetCaption(ZString("Macro controls"), kMacroCaption);
  if (!slot.layouts.empty()) slot.layouts.back()->Attach(*panel_);
  new ZGridLayout(*panel_, 2);
  for (ZMultiParameter* mp : shown) {
    ZMultiParameterValue& parameter = mp->Value;
    const ZString name = parameter.GetDisplayName(false);
    const ZString id = parameter.GetName(false);
    ZControl* control = nullptr;
    if (mp->GetMode() == ZMultiParameter::kModeMeter) {
      // A meter shows its source's level and is never set by hand: a bar, as on the face.
      auto* bar = new ZLiveMeterBar(panel_, id, mp->MeterDisplay().IsDownward());
      control = bar;
      bindings_.push_back(std::make_unique<ZPanelBinding>(parameter, *bar, nullptr));
      meters_.emplace_back(mp, bar);
    } else if (mp->IsContinuous()) {
      auto* knob = new ZKnob(panel_, id, parameter.GetValueObject(), false);
      knob->minClientSize.y = kMacroKnobHeight;
      control = knob;
      bindings_.push_back(std::make_unique<ZPanelBinding>(parameter, *knob, knob));
    } else {
      auto menu = std::make_unique<Menu>();
      menu->multiParameter = mp;
      ZSelectionRecord* record = nullptr;
      menu->value = static_cast<ZMultiParameterMenuValue*>(mp->BuildValueList(menu->items, record));
      menu->button = new ZValueButton(panel_, id, menu->value, true);
      menu->button->options =
          static_cast<uint8_t>(menu->button->options | ZValueControl::kChooserEnabled);
      menu->button->changeEvents[0].AddListener(this, &ZMacroControlsDisplay::OnMenuChosen);
      control = menu->button;
      // Enabled and visible states only: the choice goes through the multiparameter.
      bindings_.push_back(std::make_unique<ZPanelBinding>(parameter, *control, nullptr));
      menus_.push_back(std::move(menu));
    }
    control->SetFlag(ZControlFlag::Visible, true);
    control->SetEnabled(mp->Enabled.IsOn());
    control->SetHelpText(mp->GetHelpText());
    ZControl::AddLabel(*panel_, MacroLabel(name), *control);
    controls_.emplace_back(mp, control);
  }
}

// The bindings let go of their parameters before the slot deletes the controls.
ZMacroControlsDisplay::~ZMacroControlsDisplay() { bindings_.clear(); }

ZControl& ZMacroControlsDisplay::View() const { return *panel_; }

ZControl* ZMacroControlsDisplay::ControlOf(const ZMultiParameter& multiParameter) const {
  for (const auto& [mp, control] : controls_) {
    if (mp == &multiParameter) return control;
  }
  return nullptr;
}

void ZMacroControlsDisplay::Tick() {
  for (const auto& [mp, bar] : meters_) bar->Show(mp->EditorNormalizedValue());
  for (const auto& menu : menus_) {
    const auto entries = static_cast<int32_t>(menu->items.size());
    const int32_t index = menu->multiParameter->SelectedEntry(entries);
    if (menu->value->Selected == nullptr || *menu->value->Selected == index) continue;
    *menu->value->Selected = index;
    menu->value->Update();
    menu->button->Invalidate();
  }
}

void ZMacroControlsDisplay::OnMenuChosen(ZControlEventPayload* payload) {
  for (const auto& menu : menus_) {
    if (payload == nullptr || payload->control != menu->button) continue;
    menu->value->TakeChosenIndex();
    ZMultiParameter& mp = *menu->multiParameter;
    mp.SelectEntry(*menu->value->Selected, static_cast<int32_t>(menu->items.size()));
    mp.Value.NotifyChanged(false, false, true);
    mp.UpdateControls();
  }
}
