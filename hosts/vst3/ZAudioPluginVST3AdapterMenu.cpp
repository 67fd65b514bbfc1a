// The host's context menu for a parameter, with the plug-in's own entries added.

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZPluginContextMenuTarget.h"
#include "hosts/vst3/ZVST3Texts.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZHostQuirks.h"

using namespace platform::vst3;

namespace {

constexpr int32_t kRightPress = 1;
constexpr int32_t kMiddlePress = 2;

}  // namespace

IContextMenuItem ZVST3MenuItem(const ZParameterMenuItem& description) {
  IContextMenuItem item{};
  if (description.command < 0) {
    item.flags = IContextMenuItem::kIsSeparator;
    return item;
  }
  ZVST3CopyText(item.name, description.text);
  item.tag = description.command;
  return item;
}

void ZAudioPluginVST3Adapter::TouchAutomation(int32_t index, ZParameterMouseEvent& event) {
  try {
    // A press and a release open and close the host's gesture as in every format; the host's
    // parameter menu comes on top.
    ZAudioPluginInterface::TouchAutomation(index, event.kind);
    ZAudioPlugin& plugin = Plugin();
    if (plugin.GetPluginWindow() == nullptr || index < 0) return;
    int32_t count = 0;
    {
      const ZLockGuard lock(plugin.GetParameterListLock(), true, true);
      count = plugin.GetHostParameterCount();
    }
    if (index >= count || ComponentHandler == nullptr || !EditorView) return;
    if (HostHasQuirk(HostText(0), ZHostQuirk::NoHostParameterMenu)) return;
    const bool plainRight =
        event.kind == kRightPress && (event.modifiers & ZParameterMouseEvent::kModifierMask) == 0;
    if (event.kind != kMiddlePress && !plainRight) return;
    InterfacePtr<IComponentHandler3> handler =
        InterfacePtr<IComponentHandler>::Share(ComponentHandler).Query<IComponentHandler3>();
    if (!handler) return;
    const ParamID id = static_cast<ParamID>(index);
    auto menu =
        InterfacePtr<IContextMenu>::Adopt(handler->createContextMenu(EditorView.get(), &id));
    if (!menu) return;
    event.kind = ZParameterMouseEvent::kConsumed;
    auto target =
        InterfacePtr<ZPluginContextMenuTarget>::Adopt(new ZPluginContextMenuTarget(plugin, index));
    std::vector<ZParameterMenuItem> items;
    plugin.BuildParameterMenu(index, items);
    for (const ZParameterMenuItem& description : items) {
      menu->addItem(ZVST3MenuItem(description), target.get());
    }
    menu->popup(event.x, event.y);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginVST3Adapter::TouchAutomation"));
  }
}
