// What a multiparameter does for the editor controls built for it: their enabled and visible
// states, its selector, its Trigger button and its order control.

#include <algorithm>
#include <cmath>

#include "core/ZColorHSV.h"
#include "core/ZColorText.h"
#include "core/ZLockable.h"
#include "core/ZStringArray.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/multiparameters/ZMultiParameterMenuValue.h"

namespace {

constexpr uint8_t kOrderItemSaturation = 128;
constexpr uint8_t kOrderItemValue = 128;

// Raises the plug-in's settings-undo depth for its lifetime once Raise was called.
class SettingsUndoDepthRaise {
 public:
  SettingsUndoDepthRaise() = default;
  SettingsUndoDepthRaise(const SettingsUndoDepthRaise&) = delete;
  SettingsUndoDepthRaise& operator=(const SettingsUndoDepthRaise&) = delete;
  ~SettingsUndoDepthRaise() {
    if (depth_ != nullptr) depth_->fetch_sub(1);
  }
  void Raise(std::atomic<int32_t>& depth) {
    depth.fetch_add(1);
    depth_ = &depth;
  }

 private:
  std::atomic<int32_t>* depth_ = nullptr;
};

int32_t FindUnitOfOrderItem(const ZString& text, char16_t unit) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text[i] == unit) return i;
  return -1;
}

// An optional leading "-", then decimal digits up to the first other unit.
int64_t ReadOrderSwitchNumber(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text[0] == u'-';
  if (negative) i = 1;
  int64_t n = 0;
  for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9' && n < (int64_t{1} << 40); ++i)
    n = n * 10 + (text[i] - u'0');
  return negative ? -n : n;
}

}  // namespace

double ZMultiParameter::EditorNormalizedValue() const {
  const auto& value = Value.GetValue();
  if (value.GetMax() == value.GetMin()) return 0.0;
  return Value.GetNormalized();
}

int32_t ZMultiParameter::SelectorSpan(int32_t entries) const {
  if (Mode == kModeBanks) return CyclicMode ? BankCount : BankCount - 1;
  return entries - 1;
}

int32_t ZMultiParameter::SelectedEntry(int32_t entries) const {
  const int32_t span = SelectorSpan(entries);
  if (Mode == kModeBanks) {
    const int32_t n = std::max(BankCount, 1);
    const auto r = static_cast<int64_t>(std::nearbyint(span * Value.GetValue().Get()));
    return static_cast<int32_t>(((r % n) + n) % n);
  }
  return std::max(0, static_cast<int32_t>(std::nearbyint(span * EditorNormalizedValue())));
}

void ZMultiParameter::SelectEntry(int32_t index, int32_t entries) {
  const int32_t divisor = SelectorSpan(entries);
  const double v = divisor == 0 ? Value.GetValue().GetMax() : static_cast<double>(index) / divisor;
  Value.Assign(v);
  PropagateValue();
}

void ZMultiParameter::ClearControls() {
  std::vector<ZMultiParameterControl*>().swap(EditorControls);
  SelectorValue = nullptr;
  TitleEnableSource = nullptr;
  std::vector<std::unique_ptr<ZSelectorItem>>().swap(SelectorItems);
}

void ZMultiParameter::UpdateControls() {
  const bool advancedHidden = GUIAdvanced && !owner_.ShowAdvancedMultiParameters;
  bool enabled = Enabled.IsOn() && !advancedHidden;
  if (enabled && TitleEnableSource != nullptr)
    enabled = TitleEnableSource->EditorNormalizedValue() >= 0.5;
  const bool hidden = !Visible.IsOn() || advancedHidden;
  const bool shown = !hidden && !(HideOnBypass && owner_.Bypass.IsOn());
  bool relayout = false;
  for (ZMultiParameterControl* control : EditorControls) {
    control->SetEnabled(enabled);
    if (control->SetVisible(shown)) relayout = true;
    if (SelectorValue == nullptr) continue;
    const int32_t index = SelectedEntry(static_cast<int32_t>(SelectorItems.size()));
    SelectorValue->Changed = true;
    if (SelectorValue->Selected != nullptr && *SelectorValue->Selected != index)
      *SelectorValue->Selected = index;
    SelectorValue->Update();
  }
  if (relayout) owner_.RelayoutEditor();
}

void ZMultiParameter::UpdateAllControls(ZAudioPlugin& plugin) {
  for (const auto& part : plugin.MultiParameterList)
    if (auto* mp = dynamic_cast<ZMultiParameter*>(part.get())) mp->UpdateControls();
}

void ZMultiParameter::AssignTitleEnableSources(ZAudioPlugin& plugin) {
  std::vector<ZMultiParameter*> list;
  for (const auto& part : plugin.MultiParameterList)
    if (auto* mp = dynamic_cast<ZMultiParameter*>(part.get())) list.push_back(mp);
  for (ZMultiParameter* mp : list) mp->TitleEnableSource = nullptr;
  const auto n = static_cast<int32_t>(list.size());
  for (int32_t t = 0; t < n; ++t) {
    ZMultiParameter* title = list[static_cast<size_t>(t)];
    if (title->GUIEditorMode2 != kEditorModeTitleEnable) continue;
    const ZString tag = title->GetGroupTag();
    // A neighbour without a Name belongs to the group whatever its Group says.
    const auto claim = [&](int32_t i) {
      ZMultiParameter* mp = list[static_cast<size_t>(i)];
      if (mp->Name.Length() > 0) {
        const ZString other = mp->GetGroupTag();
        if (other.Length() != tag.Length() || other.CompareNoCase(0, tag, 0, tag.Length()) != 0)
          return false;
      }
      mp->TitleEnableSource = title;
      return true;
    };
    for (int32_t i = t - 1; i >= 0 && claim(i); --i) {
    }
    for (int32_t i = t + 1; i < n && claim(i); ++i) {
    }
  }
}

void ZMultiParameter::OnButtonPressed() {
  const double pressed = Mode == kModeTrigger ? 1.0 : (Value.GetValue().Get() < 0.5 ? 1.0 : 0.0);
  Value.Assign(pressed);
  const bool pulse = ((Mode == kModeTrigger && Randomizer) || ActLikeRandomizer) &&
                     SwitchTime.GetValue().Get() < 1e-10;
  if (pulse) {
    SettingsUndoDepthRaise depth;
    {
      const ZLockGuard processing(owner_.GetProcessingLock(), true, true);
      const ZLockGuard second(owner_.GetAutomationLock(), true, true);
      Value.Assign(0.0);
      owner_.UndoStoreSettings(false);
      depth.Raise(owner_.SettingsUndoDepth);
      randomizerInput_.store(0.0);
      transitionPosition_.store(1.0);
      if (ActLikeRandomizer) {
        Value.Assign(1.0);
        PropagateValue();
        randomizerInput_.store(1.0);
        transitionPosition_.store(0.0);
        Value.Assign(0.0);
        PropagateValue();
      } else {
        PropagateValue();
        randomizerInput_.store(0.0);
        transitionPosition_.store(0.0);
        Value.Assign(0.0);
      }
    }
    // Listeners of the pulse's changes may take the plug-in's locks themselves: they run only
    // after the locks are released.
    ZEventQueue::Global().ExecutePendingEvents();
  } else {
    if (Mode == kModeSwitch || Mode == kModeTrigger) {
      transitionDirection_.store(Value.GetValue().Get() >= 0.5 ? 1.0 : -1.0);
      transitionRunning_.store(true);
    }
    PropagateValue();
  }
  UpdateAllControls(owner_);
  owner_.RepaintEditor();
  if (!pulse) Value.NotifyChanged(false, false, true);
}

void ZMultiParameter::OnSelectorChanged() {
  if (SelectorValue != nullptr && SelectorValue->Selected != nullptr)
    SelectEntry(*SelectorValue->Selected, static_cast<int32_t>(SelectorItems.size()));
  Value.NotifyChanged(false, false, true);
}

ZSelectionRecord* ZMultiParameter::BuildValueList(
    std::vector<std::unique_ptr<ZSelectorItem>>& items, ZSelectionRecord*& place) {
  if (!items.empty()) return place;
  const auto add = [&items](const ZString& text, bool markup) {
    items.push_back(std::make_unique<ZMultiParameterSelectorItem>(text, markup));
  };
  const double defaultValue = Value.GetDefaultNormalized();
  int32_t selected = 0;
  int32_t defaultIndex = 0;
  if (Mode != kModeBanks) {
    const int32_t n = std::max(StepCount.GetValue().Get(), int32_t{2});
    for (int32_t i = 0; i < n; ++i) {
      add(ValueToText(double(i) / (n - 1)), false);
    }
    selected = SelectedEntry(n);
    defaultIndex = static_cast<int32_t>(std::nearbyint((n - 1) * defaultValue));
  } else {
    const int32_t banks = std::max(BankCount, 1);
    for (int32_t i = 0; i < banks; ++i) {
      if (ValueMode == kValueBankNumber) {
        add(ZString::FromInteger(i + 1, 10, 0, u'0'), false);
        continue;
      }
      const auto at = static_cast<size_t>(i);
      ZString name = at < BankNameCheck.size() ? BankNameCheck[at] : ZString();
      if (name.IsEmpty() && at < BankName.size()) name = BankName[at];
      const bool markup = name.Length() > 0 && name[0] == u'~';
      add(markup ? name.Mid(1, name.Length() - 1) : name, markup);
    }
    selected = SelectedEntry(banks);
    defaultIndex = static_cast<int32_t>(std::nearbyint((BankCount - 1) * defaultValue));
  }
  place = new ZMultiParameterMenuValue(items, selected, defaultIndex);  // the caller's to own
  return place;
}

ZNormalizedValue* ZMultiParameter::GetMenuValue(bool& created) {
  created = SelectorValue == nullptr;
  return dynamic_cast<ZMultiParameterMenuValue*>(BuildValueList(SelectorItems, SelectorValue));
}

void ZMultiParameter::OnStepChosen() {
  if (auto* menu = dynamic_cast<ZMultiParameterMenuValue*>(SelectorValue)) menu->TakeChosenIndex();
  OnSelectorChanged();
  UpdateControls();
}

bool ZMultiParameter::FillOrderControl(ZMultiParameterOrderControl& control) {
  const ZString info = Info;
  if (info.Length() == 0) return false;
  const int32_t helpStart = FindUnitOfOrderItem(info, u'<');
  const ZString items = helpStart >= 0 ? info.Mid(0, helpStart) : info;
  const ZString help = helpStart >= 0 ? info.Mid(helpStart, info.Length() - helpStart) : ZString();
  ZStringArray texts;
  items.Split(u';', texts, ZString());
  control.SetItemCount(texts.Count());
  const auto count = static_cast<int32_t>(owner_.MultiParameterList.size());
  bool switches = false;
  for (int32_t k = 0; k < std::min(texts.Count(), ZMultiParameterOrderControl::kMaxItems); ++k) {
    ZString text = texts[k];
    text.TrimLeft();
    text.TrimRight();
    const int32_t hash = FindUnitOfOrderItem(text, u'#');
    const int32_t star = FindUnitOfOrderItem(text, u'*');
    uint32_t color = ColorFromIndex(k, kOrderItemSaturation, kOrderItemValue);
    if (hash >= 0) {
      const int32_t end = star > hash ? star : text.Length();
      const ZString name = text.Mid(hash + 1, end - hash - 1);
      if (!control.FindCategoryColor(name, color)) color = ColorFromHexText(name);
    }
    if (k == 0) switches = star >= 0;
    if (switches) {
      ZParameter* target = nullptr;
      if (star >= 0) {
        const int64_t number = ReadOrderSwitchNumber(text.Mid(star + 1, text.Length()));
        if (number >= 1 && number <= count) {
          target = Sibling(static_cast<int32_t>(number - 1))->GetValueParameter();
          target->OnChangePosted.AddListenerOnce(&control, &ZMultiParameterOrderControl::OnSwitchChanged);
        }
      }
      control.AddItemSwitch(target);
    }
    int32_t captionEnd = text.Length();
    if (hash >= 0) captionEnd = hash;
    if (star >= 0) captionEnd = std::min(captionEnd, star);
    control.AddItem(text.Mid(0, captionEnd), color);
  }
  control.SetHelpText(help);
  control.ReadValue();
  return true;
}
