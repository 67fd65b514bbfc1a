#pragma once
// ZRackTreeItem: one plug-in of the rack as an item of the rack window's tree: the product, a
// container or a module. The caption is the module's id in its container ("Leveller",
// "Equalizer 1"; the plug-in's display name once the user renamed it through the item, and for
// the product and a multiband container's bands), in state 2 while the plug-in is bypassed; the item's check box shows the plug-in active, and activating the entry toggles
// its bypass. Containers list their modules as children (a multiband container its bands), and
// every plug-in its modulators after them: a modulator's caption is "Mod N", its check box and
// activation its "Enabled" switch, and it keeps its name.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "widgets/lists/ZTreeItem.h"

class ZModuleRecord;

class ZRackTreeItem : public ZTreeItem {
 public:
  // What a plug-in answers as a list entry.
  static constexpr uint8_t kEntryFlags = 0x24;
  static constexpr int32_t kCaptionFlags = 0x18;
  static constexpr int32_t kBypassedState = 2;

  // record: the container's record of the module, null for the root and for bands.
  ZRackTreeItem(ZAudioPlugin& plugin, ZModuleRecord* record);
  // A modulator of the plug-in.
  ZRackTreeItem(ZAudioPlugin& owner, ZAudioPlugin::ZLFO& modulator);

  // The tree of root: every module of every container below it, in the containers' order.
  static std::unique_ptr<ZRackTreeItem> Build(ZAudioPlugin& root);

  // A new shared caption of the display name; unshared and in state 2 while bypassed.
  static ZCaptionRef EntryCaption(const ZAudioPlugin& plugin);
  // Caption and check box follow the plug-in's name and bypass; true when they changed.
  bool Refresh();
  // Toggles the bypass (a modulator's "Enabled" switch); true.
  bool Activate();
  // The plug-in takes the name as its display name, which the caption shows from now on, and
  // fires Renamed; an empty name, the one shown or a modulator changes nothing (false).
  bool Rename(const ZString& name);

  // The plug-in, or the modulator's owner.
  ZAudioPlugin& Plugin() const noexcept { return plugin_; }
  // Null for a plug-in.
  ZAudioPlugin::ZLFO* Modulator() const noexcept { return modulator_; }
  // Whether the plug-in is bypassed (the modulator switched off).
  bool IsOff() const;
  ZModuleRecord* Record() const noexcept { return record_; }

 private:
  static ZCaptionRef Caption(const ZString& name, bool off);
  const ZString& ShownName() const;

  ZAudioPlugin& plugin_;
  ZModuleRecord* record_ = nullptr;
  ZAudioPlugin::ZLFO* modulator_ = nullptr;
  // "Mod N" of a modulator.
  ZString modulatorName_;
  // What the caption shows, so that a tick with nothing new makes no caption.
  ZString shownName_;
  bool shownBypass_ = false;
  // The user named the plug-in through this item.
  bool renamed_ = false;
  bool shown_ = false;
};
