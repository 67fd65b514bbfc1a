#pragma once
// ZModulePanel: the panel of one plug-in of the rack, built from its registered parameters in
// their order. A header parameter starts a group (a titled panel) with its switch, its collapsed
// state (kept in the header) and its group preset buttons; a tab-state parameter makes a tab set
// over the groups that follow it up to the next tab state, one tab per group; every other
// parameter becomes the control its class asks for: a knob with its value text (numbers), a
// check box (on/off), a value button whose chooser is a menu of the choices (choices) or a value
// box (integers), a heading across the row (captions), and a text of the value for a parameter
// without a value object. Each control is bound to its parameter (ZPanelBinding): hidden while
// the parameter is invisible, disabled while it is not enabled, refreshed by its change posts.
// The module's displays stand in the display slot above the groups; the level meters its
// container measures for it in a column at the right, beside both.
//
// A modulator's panel shows the parameters its owner lists for the host under the modulator's
// group, one tab per section of that group, and the modulator's displays.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZControl.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

class ZCheckBox;
class ZModuleDisplay;
class ZPanel;
class ZPanelBinding;
class ZParameter;
class ZPresetSelectorParameter;
class ZTabSet;
class ZTabStateParameter;
struct ZClickEventPayload;

class ZModulePanel : public ZControl {
 public:
  struct Entry {
    ZParameter* parameter = nullptr;
    // The control that stands for the parameter (a header's: its group panel).
    ZControl* control = nullptr;
  };
  struct Group {
    // Null for the parameters before the first header.
    ZPresetSelectorParameter* header = nullptr;
    ZPanel* panel = nullptr;
    ZCheckBox* switchBox = nullptr;
    // The tab set that shows the group as one of its tabs, or -1.
    int32_t tabSet = -1;
  };
  struct TabSet {
    // Null for a tab set that stores no tab (a modulator's sections).
    ZTabStateParameter* parameter = nullptr;
    ZTabSet* tabs = nullptr;
    // Indexes into Groups(), one per tab.
    std::vector<int32_t> groups;
  };

  // Builds the panel; throws ZException when a display cannot be made (controls made before stay
  // children and go with the panel).
  ZModulePanel(ZControl* parent, ZAudioPlugin& plugin);
  ZModulePanel(ZControl* parent, ZAudioPlugin& owner, ZAudioPlugin::ZLFO& modulator);
  // The displays detach from their sources and the bindings from their parameters before the
  // controls go.
  ~ZModulePanel() override;

  // The plug-in, or the modulator's owner.
  ZAudioPlugin& Plugin() const noexcept { return plugin_; }
  // Null for a plug-in's panel.
  ZAudioPlugin::ZLFO* Modulator() const noexcept { return modulator_; }
  // What the owner lists for the host under the modulator's group, in its order.
  static std::vector<ZParameter*> ModulatorParameters(ZAudioPlugin& owner,
                                                      const ZAudioPlugin::ZLFO& modulator);
  ZControl& DisplaySlot() const noexcept { return *displaySlot_; }
  const std::vector<Entry>& Entries() const noexcept { return entries_; }
  const std::vector<Group>& Groups() const noexcept { return groups_; }
  const std::vector<TabSet>& TabSets() const noexcept { return tabSets_; }
  // The control of a parameter of the panel, or null.
  ZControl* ControlOf(const ZParameter& parameter) const;
  // The group the header starts, or null when the parameter heads none.
  const Group* GroupOf(const ZParameter& header) const;
  // The displays placed in the display slot, in their order, then the module's meters.
  const std::vector<std::unique_ptr<ZModuleDisplay>>& Displays() const noexcept {
    return displays_;
  }

  // The group panel collapses or opens; a collapsible header keeps the state.
  void SetGroupCollapsed(int32_t group, bool collapsed);
  // Shows the tab's group alone of the tab set's groups and stores the index in its parameter.
  void SelectTab(int32_t tabSet, int32_t index);
  // The GUI tick: every display takes what its sources gave.
  void Tick();
  // Whether the plug-in still registers the parameters the panel was built from (a modulator's
  // owner: still lists as many host entries).
  bool IsCurrent() const;

  // The group's presets: names and stores a new one (the header's preset manager asks for the
  // name), or loads the next (+1) or previous (-1). False without a preset manager, when the
  // naming was cancelled or nothing was loaded.
  bool StoreGroupPreset(int32_t group);
  bool LoadAdjacentGroupPreset(int32_t group, int32_t step);

 private:
  void Build();
  // title: the caption of a group without a header.
  Group& StartGroup(ZPresetSelectorParameter* header, const ZString& title = ZString());
  void StartTabSet(ZTabStateParameter* parameter, const ZString& id);
  void AddParameterControl(ZParameter& parameter);
  void AddPresetButtons(int32_t group);
  ZControl& GroupBody();
  void OnGroupChanged(ZControlEventPayload* payload);
  void OnTabChanged(ZControlEventPayload* payload);
  void OnPresetButton(ZClickEventPayload* payload);
  int32_t GroupOfPanel(const ZControl* panel) const;

  ZModulePanel(ZControl* parent, ZAudioPlugin& plugin, ZAudioPlugin::ZLFO* modulator,
               std::vector<ZParameter*> parameters);
  // The modulator's parameters and, with sections, each one's section: the part of its host
  // name between the modulator's group and the last " - ", empty for the group's own.
  static std::vector<ZParameter*> CollectModulator(ZAudioPlugin& owner,
                                                   const ZAudioPlugin::ZLFO& modulator,
                                                   std::vector<ZString>* sections);

  ZAudioPlugin& plugin_;
  ZAudioPlugin::ZLFO* modulator_ = nullptr;
  const std::vector<ZParameter*> builtFrom_;
  const int32_t builtEntryCount_ = 0;
  // Per parameter of a modulator's panel, its section; empty for a plug-in's panel.
  std::vector<ZString> sections_;
  ZControl* displaySlot_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<Group> groups_;
  std::vector<TabSet> tabSets_;
  // The tab set that takes the next groups, or -1.
  int32_t openTabSet_ = -1;
  // The group that takes the next controls (a modulator's section), or -1 for the last one.
  int32_t bodyGroup_ = -1;
  std::vector<std::unique_ptr<ZPanelBinding>> bindings_;
  std::vector<std::unique_ptr<ZModuleDisplay>> displays_;
};
