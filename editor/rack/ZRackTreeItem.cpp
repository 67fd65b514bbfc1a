#include "editor/rack/ZRackTreeItem.h"

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "plugin/containers/ZModuleRecord.h"

namespace {

void AddChildren(ZRackTreeItem& item) {
  ZAudioPlugin& plugin = item.Plugin();
  if (auto* container = dynamic_cast<ZAudioPluginWithFX*>(&plugin)) {
    for (const auto& slot : container->Modules) {
      auto* record = dynamic_cast<ZModuleRecord*>(slot.get());
      auto child = std::make_unique<ZRackTreeItem>(slot->GetModule(), record);
      AddChildren(*child);
      item.AddChild(std::move(child));
    }
  }
  if (auto* multiband = dynamic_cast<ZAudioPluginMB*>(&plugin)) {
    for (const auto& band : multiband->Bands) {
      auto child = std::make_unique<ZRackTreeItem>(*band, nullptr);
      AddChildren(*child);
      item.AddChild(std::move(child));
    }
  }
}

}  // namespace

ZRackTreeItem::ZRackTreeItem(ZAudioPlugin& plugin, ZModuleRecord* record)
    : plugin_(plugin), record_(record) {
  Set(kItemOpen, false);
  Refresh();
}

std::unique_ptr<ZRackTreeItem> ZRackTreeItem::Build(ZAudioPlugin& root) {
  auto item = std::make_unique<ZRackTreeItem>(root, nullptr);
  item->Set(kItemOpen, true);
  AddChildren(*item);
  return item;
}

ZCaptionRef ZRackTreeItem::EntryCaption(const ZAudioPlugin& plugin) {
  ZCaptionRef caption = ZCaptionRef::FromString(plugin.GetDisplayName(), kCaptionFlags);
  if (plugin.Bypass.IsOn()) caption.Modify().State = kBypassedState;
  return caption;
}

bool ZRackTreeItem::Refresh() {
  const bool bypassed = plugin_.Bypass.IsOn();
  SetCheckState(bypassed ? 0 : 1);
  if (shown_ && bypassed == shownBypass_ && plugin_.GetDisplayName() == shownName_) return false;
  caption = EntryCaption(plugin_);
  shownName_ = plugin_.GetDisplayName();
  shownBypass_ = bypassed;
  shown_ = true;
  return true;
}

bool ZRackTreeItem::Activate() {
  plugin_.SetBypass(!plugin_.Bypass.IsOn());
  Refresh();
  return true;
}

bool ZRackTreeItem::Rename(const ZString& name) {
  if (name.Length() == 0 || name == plugin_.GetDisplayName()) return false;
  plugin_.SetDisplayName(name);
  ZPluginEvent event{nullptr, &plugin_, nullptr};
  plugin_.Renamed.ExecuteImmediately(&event);
  Refresh();
  return true;
}
