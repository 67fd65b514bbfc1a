#include "plugin/base/ZHostEntryListeners.h"

#include <memory>

#include "core/ZEvent.h"
#include "core/ZGlobalEventLock.h"
#include "plugin/base/ZHostParameterEntry.h"

ZHostEntryListeners::~ZHostEntryListeners() {
  ZGlobalEventGuard guard;
  for (ZAudioPluginBase::Parameter* member : members_) member->ForgetListeners();
}

ZHostEntryListeners* ZHostEntryListeners::Find(const ZParameter& parameter) {
  // Only this class installs a parameter's host entries.
  return static_cast<ZHostEntryListeners*>(parameter.GetHostEntries());
}

ZHostEntryListeners& ZHostEntryListeners::Of(ZParameter& parameter) {
  if (ZHostEntryListeners* listeners = Find(parameter)) return *listeners;
  return static_cast<ZHostEntryListeners&>(
      parameter.InstallHostEntries(std::make_unique<ZHostEntryListeners>()));
}

void ZHostEntryListeners::Join(ZAudioPluginBase::Parameter& entry) {
  ZGlobalEventGuard guard;
  members_.Append(&entry);
}

void ZHostEntryListeners::Leave(ZAudioPluginBase::Parameter& entry) {
  ZGlobalEventGuard guard;
  for (int32_t i = members_.Count() - 1; i >= 0; --i)
    if (members_[i] == &entry) members_.RemoveAt(i, true, true);
}

int32_t ZHostEntryListeners::CountHearing(const ZParameter& parameter, uint8_t event) {
  const ZHostEntryListeners* listeners = Find(parameter);
  if (listeners == nullptr) return 0;
  ZGlobalEventGuard guard;
  int32_t count = 0;
  for (const ZAudioPluginBase::Parameter* member : listeners->members_)
    if ((member->GetListenedEvents() & event) != 0) ++count;
  return count;
}

uint32_t ZHostEntryListeners::NewRefreshRound() {
  static std::atomic<uint32_t> last{0};
  uint32_t round = last.fetch_add(1, std::memory_order_relaxed) + 1;
  while (round == 0) round = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return round;
}

bool ZHostEntryListeners::FirstRefreshIn(ZParameter& parameter, uint32_t round) {
  ZHostEntryListeners* listeners = Find(parameter);
  return listeners == nullptr ||
         listeners->refreshRound_.exchange(round, std::memory_order_relaxed) != round;
}

ZAudioPluginBase::Parameter* ZHostEntryListeners::Listener(uint8_t event, size_t index) const {
  for (ZAudioPluginBase::Parameter* member : members_) {
    if ((member->GetListenedEvents() & event) == 0) continue;
    if (index == 0) return member;
    --index;
  }
  return nullptr;
}

template <class T>
void ZHostEntryListeners::Dispatch(uint8_t event, T* payload,
                                   void (ZAudioPluginBase::Parameter::*handler)(T*)) {
  // The entries of the event as its own listener records would be: counted once, before the
  // first call, which takes the first with the count; entries may leave while the delivery
  // runs, so each after it is looked up anew.
  size_t count = 0;
  ZAudioPluginBase::Parameter* first = nullptr;
  {
    ZGlobalEventGuard guard;
    for (ZAudioPluginBase::Parameter* member : members_) {
      if ((member->GetListenedEvents() & event) == 0) continue;
      if (count++ == 0) first = member;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    ZAudioPluginBase::Parameter* entry = first;
    if (i > 0) {
      ZGlobalEventGuard guard;
      entry = Listener(event, i);
    }
    if (entry == nullptr) break;
    detail::ZCallListener([&] { (entry->*handler)(payload); }, payload->queue != nullptr);
  }
}

void ZHostEntryListeners::HearEdit(ZParameterEvent* payload) {
  Dispatch(kEdit, payload, &ZAudioPluginBase::Parameter::OnEdit);
}

void ZHostEntryListeners::HearValueNotify(ZParameterNotifyEvent* payload) {
  Dispatch(kValueNotify, payload, &ZAudioPluginBase::Parameter::OnValueNotify);
}

void ZHostEntryListeners::HearAutomationRefresh(ZParameterEvent* payload) {
  Dispatch(kAutomationRefresh, payload, &ZAudioPluginBase::Parameter::OnAutomationRefresh);
}

void ZHostEntryListeners::HearChangeRequest(ZParameterEvent* payload) {
  Dispatch(kChangeRequest, payload, &ZAudioPluginBase::Parameter::OnChangeRequest);
}
