#include "plugin/multiparameters/ZMultiParameter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

#include "core/ZException.h"
#include "core/ZSharedRandom.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZValueExpression.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/parameters/ZParameterStore.h"

class ZMultiParameter::Dependents final : public ZLinkDependents {
 public:
  explicit Dependents(ZAudioPlugin& owner) : owner_(owner) {}

  int32_t GetMultiParameterCount() const override {
    return static_cast<int32_t>(owner_.MultiParameterList.size());
  }
  int32_t FindMultiParameterOfEntry(int32_t index) const override {
    const ZParameter* target = owner_.GetHostEntryParameter(index);
    if (target == nullptr) return -1;
    for (size_t m = 0; m < owner_.MultiParameterList.size(); ++m)
      if (owner_.MultiParameterList[m]->GetValueParameter() == target)
        return static_cast<int32_t>(m);
    return -1;
  }
  void ChangeDependent(int32_t multiParameter, int32_t source, bool add) override {
    auto* target = dynamic_cast<ZMultiParameter*>(
        owner_.MultiParameterList[static_cast<size_t>(multiParameter)].get());
    if (target == nullptr) return;
    if (add)
      target->AddDependent(source);
    else
      target->RemoveDependent(source);
  }

 private:
  ZAudioPlugin& owner_;
};

namespace {

void SetUpSwitch(ZOnOffParameter& parameter, const char* name) {
  ZParameter::Register(parameter, nullptr, ZString::FromCString(name), ZString(), ZString());
  parameter.SetDefault(true);
  parameter.SetOn(true);
  parameter.SetFlagsB(static_cast<uint8_t>(parameter.GetFlagsB() & ~ZParameterBase::kStored));
}

void SetUpSeconds(ZTimeParameter& parameter, const char* name, double maximum) {
  parameter.GetValue().SetRange(0.0, maximum);
  parameter.GetValue().SetDefault(0.0);
  parameter.GetValue().Set(0.0);
  ZParameter::SetupSimple(parameter, nullptr, ZString::FromCString(name), ZString(), ZString());
  parameter.SetFlagsB(static_cast<uint8_t>(parameter.GetFlagsB() & ~ZParameterBase::kStored));
}

}  // namespace

ZMultiParameter::ZMultiParameter(ZAudioPlugin& owner, int32_t index)
    : ZParameterLinkOwner(&owner),
      retry_(false, owner.MultiParameterChanges),
      transitionRunning_(false, owner.MultiParameterChanges),
      glide_(0.5, owner.MultiParameterChanges),
      transitionPosition_(0.0, owner.MultiParameterChanges),
      transitionDirection_(0.0, owner.MultiParameterChanges),
      owner_(owner),
      index_(index) {
  Value.SetMultiParameter(this);
  ZMultiParameter::Reset();
  Value.OnChange.AddListener(this, &ZMultiParameter::OnValueChanged);
  Enabled.OnChange.AddListener(this, &ZMultiParameter::OnTimingChanged);
  Speed.OnChange.AddListener(this, &ZMultiParameter::OnTimingChanged);
  SwitchTime.OnChange.AddListener(this, &ZMultiParameter::OnTimingChanged);
  // Why not for a load's stand-in: it has no editor controls, and the GUI thread would deliver
  // its posted changes while the loading thread destroys it.
  if (owner.GetRoot()->StandsIn) return;
  Enabled.OnChangePosted.AddListener(this, &ZMultiParameter::OnControlStateChanged);
  Visible.OnChangePosted.AddListener(this, &ZMultiParameter::OnControlStateChanged);
  Value.OnChangePosted.AddListener(this, &ZMultiParameter::OnControlStateChanged);
}

ZMultiParameter::~ZMultiParameter() { DetachAll(); }

std::unique_ptr<ZPluginModulationPart> detail::CreateMultiParameter(ZAudioPlugin& owner,
                                                                   int32_t index) {
  return std::make_unique<ZMultiParameter>(owner, index);
}

void ZMultiParameter::Reset() {
  ClearLinks();
  SetUpSwitch(Enabled, "Enabled");
  SetUpSwitch(Visible, "Visible");
  Visible.SetFlagsA(static_cast<uint8_t>(Visible.GetFlagsA() & ~ZParameterBase::kHostFirst));
  glide_.store(0.5);
  Value.GetValue().SetRange(0.0, 1.0);
  Value.GetValue().SetDefault(0.5);
  Value.Assign(0.5);
  ZParameter::SetupList(Value, nullptr, ZString("Value"), ZString(), ZString());
  Value.SetOrigin(0.0);
  Value.SetFlagsA(static_cast<uint8_t>(Value.GetFlagsA() | 0x01));
  SetDefaultName();
  SetUpSeconds(Speed, "Speed", 10.0);
  SetUpSeconds(SwitchTime, "Switch time", 60.0);
  StepCount.GetValue().Set(1);
  ZParameter::Register(StepCount, nullptr, ZString("Step count"), ZString(), ZString());
  StepCount.SetOptions(static_cast<uint8_t>(StepCount.GetOptions() & ~0x07));
  StepCount.SetFlagsB(static_cast<uint8_t>(StepCount.GetFlagsB() & ~ZParameterBase::kStored));
  Mode = kModeNormal;
  Randomizer = ActLikeRandomizer = XYPad4Banks = false;
  XYRatioPower = 3.0;
  BankValuePower = 1.0;
  transitionRunning_.store(false);
  transitionPosition_.store(0.0);
  transitionDirection_.store(0.0);
  randomizerInput_.store(0.0);
  ValueMode = 0;
  MinIsOff = MaxIsOff = OriginIsOff = false;
  VMExpression = VMExpressionToValue = ZString();
  ResetBanks();
  Name = Group = Info = ZString();
  GUIEditorMode2 = GUIPanelType = GUISelectedTab = 0;
  GUISameRow = GUISeparateCollapse = GUICollapsed = GUIResizableY = false;
  GUIResizable = GUIShowName = true;
  GUIAllowSteppedContinous = GUIFineControl = GUIAdvanced = false;
  LockState = 0;
  HideOnBypass = GUIFuncDisabled = ControlsMPs = false;
  GUIRandomizable = MachineLearningEnable = Storable = StorableInPresets = GenerateDoc = true;
  GUIColor = GUIGroupColor = 0x808080u;
  UpdateValueSteps();
}

void ZMultiParameter::SetDefaultName() {
  ZString name("Param ");
  name.Append(ZString::FromInteger(index_ + 1, 10, 0, u' '));
  ZParameter::Register(Value, nullptr, name, name, ZString());
}

bool ZMultiParameter::StepsContinuous() const {
  return GUIAllowSteppedContinous && owner_.SteppedMultiParametersContinuous;
}

void ZMultiParameter::UpdateValueSteps() {
  const double span = Value.GetValue().GetMax() - Value.GetValue().GetMin();
  double fine = span * (GUIFineControl ? 2.5e-5 : 2.5e-4);
  if (!(fine > 0.0)) fine = 1.0;
  Value.GetValue().SetIncrements(fine, 10.0 * fine);
}

void ZMultiParameter::SetBankCount(int32_t count) {
  BankCount = std::clamp(count, 1, ZMultiParameterLink::kMaxBanks);
}

void ZMultiParameter::ResetBanks() {
  BankName.clear();
  BankNameCheck.clear();
  BankCount = 4;
  ResizeBankNames();
  CyclicMode = false;
}

void ZMultiParameter::ResizeBankNames() {
  BankName.resize(static_cast<size_t>(BankCount));
  BankNameCheck.resize(static_cast<size_t>(BankCount));
}

bool ZMultiParameter::HasContent() const {
  if (GUIEditorMode2 == kEditorModeSpacer || Mode == kModeMeter || Name.Length() > 0) return true;
  {
    const std::lock_guard<platform::SlimLock> hold(dependentsLock_);
    if (!dependents_.empty()) return true;
  }
  for (const ZParameterLink* link : GetLinks())
    if (link->IsEnabled()) return true;
  return false;
}

void ZMultiParameter::AttachLinks() {
  const ZLockGuard guard(GetLock(), true, true);
  ZParameterLinkOwner::AttachLinks();
  uint8_t bits = 0;
  if (Mode == kModeTrigger && Randomizer) {
    bits = ZParameterBase::kImmediate;
  } else {
    for (const ZParameterLink* link : GetLinks()) {
      const ZParameter* target = owner_.GetHostEntryParameter(link->GetTargetIndex());
      if (link->IsEnabled() && target != nullptr)
        bits |= static_cast<uint8_t>(target->GetFlagsA() & (0x01 | ZParameterBase::kImmediate));
    }
  }
  Value.SetFlagsA(
      static_cast<uint8_t>((Value.GetFlagsA() & ~(0x01 | ZParameterBase::kImmediate)) | bits));
}

bool ZMultiParameter::UpdateRangeParameters() {
  const bool changed = ZParameterLinkOwner::UpdateRangeParameters();
  if (changed && GetSlotProxies(0) != nullptr) {
    for (int32_t slot = 0; slot < kProxySlots; ++slot)
      for (ZLinkParameterProxy& proxy : GetSlotProxies(slot)->proxies)
        proxy.OnChange.AddListener(this, &ZMultiParameter::OnValueChanged);
  }
  return changed;
}

void ZMultiParameter::SnapToValue() {
  const double current = Value.Current();
  glide_.store(current);
  transitionRunning_.store(false);
  transitionPosition_.store(current >= 0.5 ? 1.0 : 0.0);
  UpdateValueSteps();
}

void ZMultiParameter::Randomize(bool slight) {
  if (!GUIRandomizable) return;
  const auto r = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  double v = 0.0;
  if (slight) {
    const double step = r == 0xFFFFFFFFu ? -0.1 : r * 0.2 / 4294967295.0 - 0.1;
    v = std::clamp(Value.Current() + step, 0.0, 1.0);
  } else {
    v = r == 0xFFFFFFFFu ? 0.0 : r * (1.0 / 4294967295.0);
  }
  // A control with steps (a switch among them) lands on one, never between two.
  const int32_t steps = Value.GetStepCount();
  if (steps >= 2) v = std::nearbyint(v * (steps - 1)) / (steps - 1);
  Value.Assign(v);
  SnapToValue();
  Value.NotifyChanged(false, false, true);
  PropagateValue(true, true);
}

void ZMultiParameter::StoreToPreset(ZXMLItem& element) const {
  if (!StorableInPresets) return;
  const double b = Value.GetNormalized();
  const ZString key = ZString::FromInteger(index_ + 1, 10, 0, u' ');
  // Ten significant digits without trailing zeros, as %.10g writes them in the C locale.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof(text), b, std::chars_format::general, 10);
  *written.ptr = '\0';
  element.SetAttribute(ZXMLKey(key), ZVariant(ZString::FromCString(text)));
}

void ZMultiParameter::LoadFromPreset(const ZXMLItem& element, double* values) {
  if ((LockSource != nullptr && LockSource->load(std::memory_order_relaxed) != 0) || !StorableInPresets) return;
  const ZString key = ZString::FromInteger(index_ + 1, 10, 0, u' ');
  const ZStoreContext context{0, const_cast<ZXMLItem*>(&element)};
  if (const ZVariant* stored = detail::FindAttribute(context, key)) {
    const double x = std::clamp(stored->GetDouble(), 0.0, 1.0);
    Value.Changed(x);
    Value.SetNormalized(x);
  } else {
    Value.Assign(Value.GetValue().GetDefault());
  }
  if (values != nullptr) values[index_] = Value.GetNormalized();
  if (!(Mode == kModeTrigger && Randomizer)) PropagateValue(false, true);
}

bool ZMultiParameter::LoadPreset(const ZXMLItem& node) {
  const bool loaded = owner_.LoadLinkPreset(*this, owner_.GetAutomationLock(), node);
  if (loaded) PropagateValue(false, true);
  return loaded;
}

ZString ZMultiParameter::GetGroupTag() const {
  for (int32_t i = 0; i < Group.Length(); ++i)
    if (Group[i] == u'#') return Group.Mid(i + 1, Group.Length() - i - 1);
  return Group;
}

bool ZMultiParameter::AddDependent(int32_t index) {
  const std::lock_guard<platform::SlimLock> hold(dependentsLock_);
  if (std::find(dependents_.begin(), dependents_.end(), index) != dependents_.end()) return false;
  dependents_.push_back(index);
  return true;
}

void ZMultiParameter::RemoveDependent(int32_t index) {
  const std::lock_guard<platform::SlimLock> hold(dependentsLock_);
  const auto found = std::find(dependents_.begin(), dependents_.end(), index);
  if (found == dependents_.end()) return;
  // The last entry takes the removed one's place.
  *found = dependents_.back();
  dependents_.pop_back();
}

void ZMultiParameter::ClearDependents() {
  const std::lock_guard<platform::SlimLock> hold(dependentsLock_);
  dependents_.clear();
  dependents_.shrink_to_fit();
}

std::vector<int32_t> ZMultiParameter::GetDependents() const {
  const std::lock_guard<platform::SlimLock> hold(dependentsLock_);
  return dependents_;
}

void ZMultiParameter::RegisterDrivers(int32_t number) {
  Dependents dependents(owner_);
  const ZLockGuard guard(GetLock(), true, true);
  for (ZParameterLink* link : GetLinks())
    if (link->IsExpressionEnabled()) link->RegisterDependents(dependents, number, true);
}

void ZMultiParameter::SerializeLinks(const ZStoreContext& context, ZParameterLinkList& list) {
  list.Serialize<ZMultiParameterLink>(context, ZString("Parameter"), false, &owner_, this,
                                      &ZMultiParameterLink::StoreInMultiParameter);
}

void ZMultiParameter::StoreParameters(const ZStoreContext& context) {
  StoreLinks(context);
  if (!context.IsStoring()) SnapToValue();
}

void ZMultiParameter::ClearLinks() {
  const ZLockGuard guard(GetLock(), true, true);
  GetLinks().Clear();
}

void ZMultiParameter::ResolveTargets() {
  const ZLockGuard guard(GetLock(), true, true);
  for (ZParameterLink* link : GetLinks()) link->ResolveTarget();
}

bool ZMultiParameter::Drives(const ZParameterBase* parameter) const {
  for (const ZParameterLink* link : GetLinks())
    if (owner_.GetHostEntryParameter(link->GetTargetIndex()) == parameter) return true;
  return false;
}

bool ZMultiParameter::TakesCompactValue(bool presetDocument) const {
  if (Mode == kModeTrigger && Randomizer) return false;
  return presetDocument ? StorableInPresets : Storable;
}

void ZMultiParameter::ApplyCompactValue(double value) {
  Value.Assign(value);
  SnapToValue();
}

void ZMultiParameter::OnValueChanged(ZParameterEvent*) { PropagateValue(false, false); }

void ZMultiParameter::OnTimingChanged(ZParameterEvent*) { owner_.UpdateMultiParameterActivity(); }

void ZMultiParameter::PostValueChange() { Value.PostChanged(Value.GetNormalized()); }
