#include "plugin/parameters/ZParameter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "plugin/parameters/ZParameterOwner.h"

namespace {

std::atomic<ZParameterModulationFactory> gModulationFactory{nullptr};

// Blanks, control characters and digits: what surrounds the index in a key such as "Gain 2".
bool IsIndexUnit(char16_t unit) { return unit < 0x21 || (unit >= u'0' && unit <= u'9'); }

// Most attribute keys are built on the stack: a load builds one for every stored setting.
constexpr int32_t kParameterKeyRoom = 64;

// make(units, count) of the units write(out, room) gives (their count, written when they fit):
// on the stack for the usual short key, else on the heap.
template <class Write, class Make>
auto WithParameterKeyUnits(Write write, Make make) {
  char16_t local[kParameterKeyRoom];
  const int32_t count = write(local, kParameterKeyRoom);
  if (count <= kParameterKeyRoom) return make(local, count);
  std::u16string units(static_cast<size_t>(count), u'\0');
  write(units.data(), count);
  return make(units.data(), count);
}

}  // namespace

void SetParameterModulationFactory(ZParameterModulationFactory factory) noexcept {
  gModulationFactory.store(factory, std::memory_order_release);
}

ZParameterModulationFactory GetParameterModulationFactory() noexcept {
  return gModulationFactory.load(std::memory_order_acquire);
}

ZParameterBase::~ZParameterBase() { LeaveParkedList(); }

ZParameterBase::RarelyHeard& ZParameterBase::OwnEvents() {
  const ZGlobalEventGuard guard;
  if (rarelyHeard_ == nullptr) rarelyHeard_ = std::make_unique<RarelyHeard>();
  return *rarelyHeard_;
}

ZParameterHostEntries* ZParameterBase::GetHostEntries() const {
  const ZGlobalEventGuard guard;
  return hostEntries_.get();
}

ZParameterHostEntries& ZParameterBase::InstallHostEntries(
    std::unique_ptr<ZParameterHostEntries> entries) {
  const ZGlobalEventGuard guard;
  if (hostEntries_ == nullptr) hostEntries_ = std::move(entries);
  return *hostEntries_;
}

template <class T>
void ZParameterBase::Tell(void (ZParameterHostEntries::*hear)(T*),
                          detail::ZImmediateEvent<T> RarelyHeard::*event, T* payload) {
  ZParameterHostEntries* entries;
  RarelyHeard* events;
  {
    const ZGlobalEventGuard guard;
    entries = hostEntries_.get();
    events = rarelyHeard_.get();
  }
  if (entries != nullptr) (entries->*hear)(payload);
  if (events != nullptr) (events->*event).ExecuteImmediately(payload);
}

void ZParameterBase::Deliver(uint32_t parkBit) {
  ZParameterEvent payload{nullptr, this, nullptr};
  if (parkBit == kParkedChange)
    OnChange.ExecuteImmediately(&payload);
  else if (parkBit == kParkedEdit)
    Tell(&ZParameterHostEntries::HearEdit, &RarelyHeard::edit, &payload);
  else
    Tell(&ZParameterHostEntries::HearChangeRequest, &RarelyHeard::changeRequest, &payload);
}

void ZParameterBase::Fire(uint32_t parkBit) {
  if (ZAudioThreadScope::Active()) {
    if ((ParkedBits() & kParkedImmediate) == 0) {
      // Held through the delivery: the event's own guards then enter without waiting.
      const ZGlobalEventTryGuard guard;
      if (guard.Held()) {
        Deliver(parkBit);
        return;
      }
    }
    Park(parkBit);
    return;
  }
  // What a block parked for this parameter comes before this.
  if (HasParked()) FlushAll();
  Deliver(parkBit);
}

void ZParameterBase::DeliverParked(uint32_t bits) {
  for (const uint32_t bit : {kParkedChange, kParkedChangeRequest, kParkedEdit})
    if ((bits & bit) != 0) Deliver(bit);
  if ((bits & kParkedPost) != 0) PostNow();
}

void ZParameterBase::FireAutomationRefresh() {
  ZParameterEvent payload{nullptr, this, nullptr};
  Tell(&ZParameterHostEntries::HearAutomationRefresh, &RarelyHeard::automationRefresh, &payload);
}

void ZParameterBase::FireValueNotify(ZParameterNotifyEvent* payload) {
  Tell(&ZParameterHostEntries::HearValueNotify, &RarelyHeard::valueNotify, payload);
}

void ZParameterBase::Changed(double /*normalized*/) {
  if ((flagsA_ & kResetOnChange) != 0 && owner_ != nullptr) owner_->RequestReset();
  Fire(kParkedChange);
}

ZString ZParameterBase::NormalizedToText(double normalized) const {
  return ZString::FromDouble(normalized, 4);
}

bool ZParameterBase::ReadNormalizedText(const ZString& text, double& normalized) const {
  const double number = ReadTypedNumber(text);
  if (std::isnan(number)) return false;
  normalized = std::clamp(number, 0.0, 1.0);
  return true;
}

bool ZParameterBase::SetNormalized(double normalized) { return PostChanged(normalized); }

bool ZParameterBase::PostChanged(double /*normalized*/) { return PostChanged(); }

bool ZParameterBase::PostChanged() {
  // A post may grow the queue: a block leaves it to the next drain. Always parked, never
  // skipped on a read of the bits: a drain that took them just before would miss this value.
  if (ZAudioThreadScope::Active()) {
    Park(kParkedPost);
    return true;
  }
  if (HasParked()) FlushAll();
  PostNow();
  return true;
}

void ZParameterBase::PostNow() {
  ZGlobalEventGuard guard;
  // Posting merges: one pending delivery per parameter, whatever the rate of changes.
  if (OnChangePosted.ListenerCount() > 0 && OnChangePosted.PendingCount() == 0)
    OnChangePosted.Post(&ZEventQueue::Global(), ZParameterEvent{nullptr, this, nullptr});
}

void ZParameterBase::NotifyChanged(bool edited, bool force, bool post) {
  if (force || (flagsA_ & (kRequestOnly | kImmediate)) != kRequestOnly) {
    Changed(GetNormalized());
  } else {
    Fire(kParkedChangeRequest);
  }
  if (edited) Fire(kParkedEdit);
  if (post) PostChanged();
}

ZParameter::~ZParameter() {
  for (int32_t slot = 0; slot < kAttachmentSlots; ++slot) ClearAttachmentSlot(slot);
}

const ZParameter::AttachmentSlot& ZParameter::GetAttachmentSlot(int32_t slot) const {
  static constexpr AttachmentSlot kEmptyParameterSlot{};
  return slots_ != nullptr ? (*slots_)[static_cast<size_t>(slot)] : kEmptyParameterSlot;
}

ZString ZParameter::GetName(bool alternate) const {
  if (alternate && (GetFlagsC() & kAlternateName) != 0) return secondName_.ToString();
  return name_.ToString();
}

void ZParameter::RefreshControl() {
  if (control_ == nullptr) return;
  control_->SetEnabled((GetFlagsB() & kControlEnabled) != 0);
  control_->SetVisible((GetFlagsE() & kControlVisible) != 0);
}

void ZParameter::Register(ZParameter& parameter, ZParameterOwner* owner, const ZString& name,
                          const ZString& key, const ZString& helpText) {
  if (key.Length() == 1 && key[0] == u'~') {
    parameter.SetName(name);
    parameter.SetFlagsB(parameter.GetFlagsB() & ~kStored);
  } else if (name.Length() > 0) {
    parameter.SetName(name);
    parameter.SetKey(key.Length() > 0 ? key : name);
  }
  parameter.SetHelpText(helpText);
  if (owner != nullptr) {
    parameter.SetOwner(owner);
    owner->AddParameter(&parameter);
  }
}

int32_t ZParameter::FormatNameUnits(bool hashForm, bool stripIndex, char16_t* out,
                                    int32_t room) const {
  const detail::ZTextRef prefix{hashForm ? "#" : "parameter", hashForm ? 1 : 9, 0};
  const detail::ZTextRef key = GetKeyRef();
  const int32_t length = prefix.len + key.len;
  const auto unit = [&](int32_t i) { return i < prefix.len ? prefix[i] : key[i - prefix.len]; };
  int32_t end = length;
  char16_t kept[2];
  int32_t keptCount = 0;
  if (stripIndex && (GetFlagsE() & kStripKeyIndex) != 0) {
    if ((GetFlagsD() & kKeepSecondLastKeyChar) != 0 && length >= 2)
      kept[keptCount++] = unit(length - 2);
    if ((GetFlagsC() & kKeepLastKeyChar) != 0) kept[keptCount++] = unit(length - 1);
    // Neither prefix starts with an index unit: only the key's end is stripped, never past the
    // prefix.
    while (end > prefix.len && IsIndexUnit(unit(end - 1))) --end;
  }
  const int32_t count = end + keptCount;
  if (count > room) return count;
  detail::CopyUnits(out, prefix, 0, prefix.len);
  detail::CopyUnits(out + prefix.len, key, 0, end - prefix.len);
  for (int32_t i = 0; i < keptCount; ++i) out[end + i] = kept[i];
  return count;
}

ZString ZParameter::FormatName(bool hashForm, bool stripIndex) const {
  return WithParameterKeyUnits(
      [&](char16_t* out, int32_t room) {
        return FormatNameUnits(hashForm, stripIndex, out, room);
      },
      [](const char16_t* units, int32_t count) { return ZString(units, count); });
}

ZXMLKey ZParameter::FormatKey(bool hashForm, bool stripIndex) const {
  return WithParameterKeyUnits(
      [&](char16_t* out, int32_t room) {
        return FormatNameUnits(hashForm, stripIndex, out, room);
      },
      [](const char16_t* units, int32_t count) {
        return ZXMLKey(detail::ZTextRef{units, count, 1});
      });
}

void ZParameter::SetAttachmentSlot(int32_t slot, int32_t index, ZValueAttachment* object,
                                   int32_t kind) {
  // An owned object is the parameter's from the call on, also when the slots cannot be made.
  std::unique_ptr<ZValueAttachment> owned(kind == ZValue::kAttachmentOwned ? object : nullptr);
  if (slots_ == nullptr) slots_ = std::make_unique<std::array<AttachmentSlot, kAttachmentSlots>>();
  ClearAttachmentSlot(slot);
  (*slots_)[static_cast<size_t>(slot)] = AttachmentSlot{index, kind, object};
  static_cast<void>(owned.release());
}

void ZParameter::ClearAttachmentSlot(int32_t slot) noexcept {
  if (slots_ == nullptr) return;
  AttachmentSlot& entry = (*slots_)[static_cast<size_t>(slot)];
  if (entry.index != -1 && entry.kind == ZValue::kAttachmentOwned) delete entry.object;
  entry = AttachmentSlot{};
}

ZSimpleParameter::~ZSimpleParameter() = default;

bool ZSimpleParameter::ComputeGainRamp(int32_t, double& start, double& step, double) {
  start = 0.0;
  step = 0.0;
  return false;
}

void ZSimpleParameter::GetModulation(ZModulationContext* context) {
  if (modulation_ != nullptr) return;
  const ZParameterModulationFactory factory = GetParameterModulationFactory();
  if (factory == nullptr) return;
  SetFlagsC(GetFlagsC() | kHasModulation);
  modulation_ = factory(context, *this, GetOwner());
}

void ZSimpleParameter::ComputeBlockRamp(ZModulationContext* context, int32_t count, float* out) {
  ComputeBlockRamp(context, count, 0, count, out);
}

void ZSimpleParameter::ComputeBlockRamp(ZModulationContext* context, int32_t count,
                                        int32_t offset, int32_t length, float* out) {
  if (count <= 0 || length <= 0) return;
  const double s = std::clamp(UnitsToNormalized(GetRampStart()), 0.0, 1.0);
  const double e = std::clamp(UnitsToNormalized(GetRampEnd()), 0.0, 1.0);
  const double step = (e - s) / count;
  const bool ramp = std::fabs(step) >= 1e-10 && (!IsModulated() || IsSmoothing());
  if (ramp) {
    for (int32_t i = 0; i < length; ++i) out[i] = static_cast<float>(s + (offset + i) * step);
  } else {
    std::fill(out, out + length, static_cast<float>(s));
  }
  if (IsModulated() && modulation_ != nullptr) modulation_->ModulateBlock(context, out, length);
  NormalizedToUnits(out, length);
}
