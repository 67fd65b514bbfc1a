#pragma once
// ZMeter: what every meter shares: the one source it reads (not owned), its name (which names
// its settings element and its title), the channels it shows, whether it is active, shown and
// shows the source's maximum, and the event through which its controls ask for a context menu.
// ZBarMeter adds the bar display: a panel of bar controls made once and updated on every
// display refresh. Graph meters draw the source's history in the time graph instead.
//
// Threads: [GUI thread] everything; the source's values are written by the audio side.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZControl.h"

class ZMenu;
class ZMeterSource;
class ZMeters;
struct ZStoreContext;

class ZMeter : public ZEventLinks {
 public:
  static constexpr int32_t kMaximumValueCommand = 1000;

  explicit ZMeter(const ZString& name);
  ~ZMeter() override;

  virtual void SetChannelCount(int32_t count);
  virtual void UpdateLayout() = 0;
  // Bar meters reset the source's detectors, graph meters clear its history.
  virtual void ResetSource();
  virtual ZString FormatValue(double value, bool decibels) const;
  // "Source" (when the source has settings of its own) and "DisplayMaximum".
  virtual void Store(const ZStoreContext& context);
  // "Maximum value" (command 1000) when the source allows menu items.
  virtual void AddMenuItems(ZMenu& menu);
  // Command 1000 flips DisplayMaximum; false for any other.
  virtual bool OnMenuCommand(ZMenu* menu, int32_t command);

  ZMeters* host = nullptr;
  ZMeterSource* source = nullptr;
  ZString name;
  int32_t channelCount = 2;
  bool active = true;
  bool visible = true;
  bool visibleDefault = true;
  // "DisplayMaximum": the value text shows the source's maximum instead of its held peak.
  bool displayMaximum = false;
  bool displayMaximumDefault = false;
  // Set by the owner through its group; the meter does not read them.
  ZString textA;
  ZString textB;
  // Fired with the control on which the user asked for the context menu.
  ZControlEvent changeEvent;

 protected:
  // Forwards a control's right click into the change event.
  void ForwardContextMenu(ZControl& control);

 private:
  void OnContextClick(ZClickEventPayload* payload);
};

class ZBarMeter : public ZMeter {
 public:
  explicit ZBarMeter(const ZString& name) : ZMeter(name) {}

  // The meter's panel under parent, or null.
  virtual ZControl* CreateControl(ZControl* parent) = 0;
  // The bars from the source's current values.
  virtual void Update() = 0;
};
