// What a multiparameter shows the host and the parameter machinery: its value parameter's help
// text, name, step count and value setting, and its entries in the host parameter list.

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLibraryContext.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"

namespace {

int32_t FindUnitIn(const ZString& text, char16_t unit) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text[i] == unit) return i;
  return -1;
}

}  // namespace

ZString ZMultiParameterValue::GetHelpText() const {
  return owner_ != nullptr ? owner_->GetHelpText() : ZNumberParameterT::GetHelpText();
}

bool ZMultiParameterValue::SetNormalized(double x) {
  if (std::fabs(GetValue().Get() - x) < 1e-8) return false;
  return ZNumberParameterT::SetNormalized(x);
}

void ZMultiParameterValue::Changed(double normalized) {
  ZNumberParameterT::Changed(normalized);
  NoteChange();
}

void ZMultiParameterValue::ApplyNow() {
  ZNumberParameterT::ApplyNow();
  NoteChange();
}

void ZMultiParameterValue::NoteChange() const noexcept {
  // A meter asks for its pass whatever its value; it follows its level at every block.
  if (owner_ != nullptr && owner_->Mode != ZMultiParameter::kModeMeter)
    owner_->GetOwner().NoteMultiParameterChange();
}

int32_t ZMultiParameterValue::GetStepCount() const {
  return owner_ != nullptr ? owner_->ValueStepCount() : 0;
}

bool ZMultiParameterValue::HasName() const { return owner_ != nullptr && owner_->Name.Length() > 0; }

ZString ZMultiParameterValue::GetDisplayName(bool full) const {
  if (!HasName()) return {};
  const ZString& name = owner_->Name;
  const ZString& group = owner_->Group;
  if (full) {
    if (group.Length() == 0) return name;
    ZString text = group;
    text.Append(ZString(" -> "));
    text.Append(name);
    return text;
  }
  // A name that starts with "*" is kept out of short lists.
  if (name[0] == u'*') return {};
  if (group.Length() == 0) return name;
  ZString text = name;
  text.Append(ZString(" ("));
  text.Append(group);
  text.Append(u')');
  return text;
}

bool ZMultiParameter::IsBankSelectorStyle() const {
  return GUIEditorMode2 >= kEditorModeCheckBoxes && GUIEditorMode2 <= kEditorModeSelectorBig;
}

int32_t ZMultiParameter::ValueStepCount() const {
  if (Mode == kModeSwitch || Mode == kModeTrigger) return 2;
  if (Mode == kModeBanks && IsBankSelectorStyle()) return BankCount + (CyclicMode ? 1 : 0);
  if (StepsContinuous()) return 0;
  const int32_t steps = StepCount.GetValue().Get();
  return steps < 3 ? 0 : steps;
}

bool ZMultiParameter::IsContinuous() const {
  if (Mode == kModeSwitch || Mode == kModeTrigger) return false;
  return !(Mode == kModeBanks && IsBankSelectorStyle());
}

ZString ZMultiParameter::GetHelpText() const {
  ZString text = Info;
  if (GUIEditorMode2 == kEditorModeOrder || GUIEditorMode2 == kEditorModeOrderBig) {
    // The order styles keep their items before the first "<"; the help follows it.
    const int32_t markup = FindUnitIn(text, u'<');
    if (markup < 0) return {};
    text = text.Mid(markup, text.Length() - markup);
  }
  if (text.Length() > 0 && text[0] == u'#') {
    try {
      text = ZLibraryContext::Get().builtInTexts.ExpandMacros(text.Mid(1, text.Length() - 1));
    } catch (const ZException& e) {
      text = e.GetMessage();
    }
  }
  if (FindUnitIn(text, u'<') >= 0 && FindUnitIn(text, u'>') >= 0) return text;
  text.ReplaceCharacter(u'\n', ZString("<p>"));
  return text;
}

void ZMultiParameter::AddHostParameters(int32_t) {
  SetDefaultName();
  const ZAudioPlugin::MultiParameterHostVersions& versions = owner_.MultiParameterVersions;
  const int32_t i = index_;
  const int32_t c = versions.Version > 0 && i >= versions.VersionStart ? versions.Version : 0;
  const bool e = !versions.Legacy;
  if (i < versions.ReservedCount) {
    Value.SetVersion(owner_.Parent != nullptr ? -1 : -2);
  } else {
    Value.SetVersion(std::max(c, e ? 0 : 30));
  }
  owner_.AddParameter(&Value, ZString());
  const ZString group = JoinWithDash(ZString("MultiParameters"), Value.GetDisplayName());
  const int32_t v = std::max(c, e ? 3 : 30);
  owner_.AddVersionedParameter(&Enabled, group, std::max(v, 100500), 0, true);
  owner_.AddVersionedParameter(&Visible, group, 0, -1, true);
  if (!versions.Extended) return;
  const auto addBank = [&](int32_t slot, int32_t version) {
    ZLinkSlotProxies* bank = GetSlotProxies(slot);
    if (bank == nullptr) return;
    for (ZLinkParameterProxy& proxy : bank->proxies)
      owner_.AddVersionedParameter(&proxy, group, version, 0, true);
  };
  addBank(0, v);
  owner_.AddVersionedParameter(&SwitchTime, group, v, 0, true);
  owner_.AddVersionedParameter(&Speed, group, std::max(c, 80501), 0, true);
  owner_.AddVersionedParameter(&StepCount, group, std::max(c, 100400), 0, true);
  for (int32_t slot = 1; slot < kProxySlots; ++slot) addBank(slot, std::max(c, 71));
}
