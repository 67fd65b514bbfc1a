#include "editor/rack/ZRackTreeItem.h"

#include "core/ZStringFormatter.h"
#include "modulation/ZLFO.h"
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
  for (const auto& part : plugin.LFOList) {
    if (auto* modulator = dynamic_cast<ZAudioPlugin::ZLFO*>(part.get())) {
      item.AddChild(std::make_unique<ZRackTreeItem>(plugin, *modulator));
    }
  }
}

}  // namespace

ZRackTreeItem::ZRackTreeItem(ZAudioPlugin& plugin, ZModuleRecord* record)
    : plugin_(plugin), record_(record) {
  Set(kItemOpen, false);
  Refresh();
}

ZRackTreeItem::ZRackTreeItem(ZAudioPlugin& owner, ZAudioPlugin::ZLFO& modulator)
    : plugin_(owner),
      modulator_(&modulator),
      modulatorName_(
          ZStringFormatter(ZString("Mod {0}")).AppendInt(modulator.Index + 1).GetOutput()) {
  Set(kItemOpen, false);
  Refresh();
}

bool ZRackTreeItem::IsOff() const {
  return modulator_ != nullptr ? !modulator_->Enabled.IsOn() : plugin_.Bypass.IsOn();
}

const ZString& ZRackTreeItem::ShownName() const {
  if (modulator_ != nullptr) return modulatorName_;
  // A module goes by the name its container keeps it under (the prefix of its parameters'
  // host names) until the user names it here.
  return record_ != nullptr && !renamed_ ? record_->Id : plugin_.GetDisplayName();
}

std::unique_ptr<ZRackTreeItem> ZRackTreeItem::Build(ZAudioPlugin& root) {
  auto item = std::make_unique<ZRackTreeItem>(root, nullptr);
  item->Set(kItemOpen, true);
  AddChildren(*item);
  return item;
}

ZCaptionRef ZRackTreeItem::EntryCaption(const ZAudioPlugin& plugin) {
  return Caption(plugin.GetDisplayName(), plugin.Bypass.IsOn());
}

ZCaptionRef ZRackTreeItem::Caption(const ZString& name, bool off) {
  ZCaptionRef caption = ZCaptionRef::FromString(name, kCaptionFlags);
  if (off) caption.Modify().State = kBypassedState;
  return caption;
}

bool ZRackTreeItem::Refresh() {
  const bool off = IsOff();
  SetCheckState(off ? 0 : 1);
  const ZString& name = ShownName();
  if (shown_ && off == shownBypass_ && name == shownName_) return false;
  caption = Caption(name, off);
  shownName_ = name;
  shownBypass_ = off;
  shown_ = true;
  return true;
}

bool ZRackTreeItem::Activate() {
  if (modulator_ != nullptr) {
    ZOnOffParameter& enabled = modulator_->Enabled;
    enabled.SetNormalized(enabled.IsOn() ? 0.0 : 1.0);
    enabled.NotifyChanged(true, false, true);
  } else {
    plugin_.SetBypass(!plugin_.Bypass.IsOn());
  }
  Refresh();
  return true;
}

bool ZRackTreeItem::Rename(const ZString& name) {
  if (modulator_ != nullptr || name.Length() == 0 || name == ShownName()) return false;
  plugin_.SetDisplayName(name);
  renamed_ = true;
  ZPluginEvent event{nullptr, &plugin_, nullptr};
  plugin_.Renamed.ExecuteImmediately(&event);
  Refresh();
  return true;
}
