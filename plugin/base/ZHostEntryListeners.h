#pragma once
// ZHostEntryListeners: the host list entries of one parameter, at every level of a rack, as the
// one object the parameter calls for its edits, notices, automation refreshes and change
// requests. A parameter in a rack has an entry in every list above it, and the instance holds
// ten thousand such parameters: listener records in their events would cost heap blocks per
// event and level. It calls the entries in the order they joined, each in its own handler as
// an event calls its listeners, and only those that want the event.
//
// Threads: entries join and leave under the global event lock, as listener records do; the
// calls run without it, on the thread that fires the event.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/ZArray.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameter.h"

class ZHostEntryListeners final : public ZParameterHostEntries {
 public:
  // The events an entry listens to.
  static constexpr uint8_t kEdit = 0x01;
  static constexpr uint8_t kValueNotify = 0x02;
  static constexpr uint8_t kAutomationRefresh = 0x04;
  static constexpr uint8_t kChangeRequest = 0x08;

  ZHostEntryListeners() = default;
  ZHostEntryListeners(const ZHostEntryListeners&) = delete;
  ZHostEntryListeners& operator=(const ZHostEntryListeners&) = delete;
  // The entries still joined stop leaving it.
  ~ZHostEntryListeners() override;

  // The parameter's listeners, made with the first entry that joins.
  static ZHostEntryListeners& Of(ZParameter& parameter);

  // Appends the entry, for the events it listens to; joined twice, it is called twice.
  void Join(ZAudioPluginBase::Parameter& entry);
  // Removes every membership of the entry.
  void Leave(ZAudioPluginBase::Parameter& entry);
  // How many of the parameter's entries hear the event (one of the constants above).
  static int32_t CountHearing(const ZParameter& parameter, uint8_t event);
  // The parameter's listeners; null before the first entry joined.
  static ZHostEntryListeners* Find(const ZParameter& parameter);

  // Automation-refresh rounds: in one, a parameter's refresh fires once, however many lists of
  // the rack hold it. Never 0, which stands for no round.
  static uint32_t NewRefreshRound();
  // False when the parameter's refresh fired in round already; else marks it fired. A parameter
  // without entries is never marked.
  static bool FirstRefreshIn(ZParameter& parameter, uint32_t round);

  void HearEdit(ZParameterEvent* payload) override;
  void HearChangeRequest(ZParameterEvent* payload) override;
  void HearAutomationRefresh(ZParameterEvent* payload) override;
  void HearValueNotify(ZParameterNotifyEvent* payload) override;

 private:
  // The index-th member that listens to the event, or null.
  ZAudioPluginBase::Parameter* Listener(uint8_t event, size_t index) const;
  template <class T>
  void Dispatch(uint8_t event, T* payload, void (ZAudioPluginBase::Parameter::*handler)(T*));

  // A parameter has an entry at each level of the rack above it: rarely more than four. Each
  // names the parameter, so the object does not.
  ZArray<ZAudioPluginBase::Parameter*, 4> members_;
  std::atomic<uint32_t> refreshRound_{0};
};
