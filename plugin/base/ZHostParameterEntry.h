#pragma once
// ZAudioPluginBase::Parameter: one entry of a plug-in's host parameter list. The entry hears
// its parameter's events once the list is rebuilt (through the parameter's
// ZHostEntryListeners, with the entries of the other levels), and turns edits into host
// automation and undo records, and change requests into scheduled or immediate changes.

#include <cstdint>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameter.h"

class ZAudioPluginBase::Parameter {
 public:
  Parameter(ZParameter* parameter, ZAudioPluginBase* plugin, const char* hostName, bool childEntry)
      : parameter_(parameter), plugin_(plugin), hostName_(hostName), childEntry_(childEntry) {}
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;
  // Stops listening.
  ~Parameter();

  ZParameter* GetParameter() const { return parameter_; }
  ZAudioPluginBase* GetPlugin() const { return plugin_; }
  // Interned in the plug-in's name set; lives as long as the set.
  const char* GetHostName() const { return hostName_; }
  void SetHostName(const char* name) { hostName_ = name; }
  double GetLastValue() const { return lastValue_; }
  void SetLastValue(double value) { lastValue_ = value; }
  // Position in the list; -1 until the list is rebuilt.
  int32_t GetIndex() const { return index_; }
  void SetIndex(int32_t index) { index_ = index; }
  bool IsChildEntry() const { return childEntry_; }
  void SetChildEntry(bool childEntry) { childEntry_ = childEntry; }

  // Hears the parameter's events from now on; the automation refresh only with a host
  // interface, the change request only for the plug-in's own entries.
  void Connect();
  // The ZHostEntryListeners events that Connect chose.
  uint8_t GetListenedEvents() const { return listenedEvents_; }
  // The parameter's listeners are going: there is nothing left to leave.
  void ForgetListeners() { joined_ = false; }

  void OnEdit(ZParameterEvent* payload);
  void OnAutomationRefresh(ZParameterEvent* payload);
  // The payload's datum holds the address of a ZParameterMouseEvent.
  void OnValueNotify(ZParameterNotifyEvent* payload);
  void OnChangeRequest(ZParameterEvent* payload);

 private:
  ZParameter* parameter_;
  ZAudioPluginBase* plugin_;
  const char* hostName_;
  double lastValue_ = 0.0;
  int32_t index_ = -1;
  bool childEntry_;
  uint8_t listenedEvents_ = 0;
  // Joined the parameter's listeners, which the parameter keeps: entries are held by the ten
  // thousand, and a pointer of their own would take them into the next allocator size.
  bool joined_ = false;
};
