#pragma once

// ZPluginContextMenuTarget: the target of the entries the plug-in adds to a VST3 host's context
// menu for one parameter; choosing an entry runs the plug-in's parameter-menu command.
//
// Threads: [main thread] while the host's menu is open.

#include "platform/vst3/Vst3ContextMenu.h"
#include "platform/vst3/Vst3Object.h"

class ZAudioPlugin;
struct ZParameterMenuItem;

// One of the plug-in's parameter-menu entries as a host menu item: a negative command is a
// separator; a caption is cut to 127 units.
platform::vst3::IContextMenuItem ZVST3MenuItem(const ZParameterMenuItem& description);

class ZPluginContextMenuTarget final
    : public platform::vst3::RefCounted<platform::vst3::IContextMenuTarget> {
 public:
  // The plug-in outlives the menu: the host runs it while the editor and the adapter exist.
  ZPluginContextMenuTarget(ZAudioPlugin& plugin, int32_t parameterIndex)
      : plugin_(plugin), parameterIndex_(parameterIndex) {}

  platform::vst3::tresult queryInterface(const platform::vst3::TUID interfaceId,
                                         void** obj) override;
  platform::vst3::tresult executeMenuItem(platform::vst3::int32 tag) override;

 private:
  ~ZPluginContextMenuTarget() override = default;

  ZAudioPlugin& plugin_;
  int32_t parameterIndex_;
};
