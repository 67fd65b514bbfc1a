#include "product/ZRackModuleData.h"

#include <string>

#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/dynamics/ZDynamics.h"
#include "plugin/audioplugin/ZAudioPluginWithFX.h"

namespace {

const ZString kModuleDataItem("Module");
const ZXMLKey kModuleIdKey("Id");

void CollectDataHolders(ZAudioPluginWithFX& container, const ZString& prefix,
                    std::vector<std::pair<ZString, ZDynamics*>>& found) {
  for (const std::unique_ptr<ZAudioPluginWithFX::Slot>& slot : container.Modules) {
    ZString place = prefix;
    if (place.Length() > 0) place.Append(ZString(" - "));
    place.Append(slot->GetName());
    ZAudioPlugin& module = slot->GetModule();
    if (auto* dynamics = dynamic_cast<ZDynamics*>(&module)) found.emplace_back(place, dynamics);
    if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(&module))
      CollectDataHolders(*nested, place, found);
  }
}

// The compact XML text of item: two forms compare equal whether their values are typed or text,
// as they are while the binary form is switched off.
std::string TextForm(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveText(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

// The module's own settings into item. With the custom shape off its graph shows the curve of the
// parameters, which the rack's settings hold: only a drawn shape is the module's.
void StoreOwnSettings(ZDynamics& module, ZXMLItem& item) {
  module.StoreSettings(ZStoreContext{ZStoreContext::kStoring, &item});
  if (module.EnabledCustomShape) return;
  if (ZXMLItem* graph = item.FindSubItem(ZString("graph"))) item.RemoveSubItem(graph, false);
}

}  // namespace

ZRackModuleData::ZRackModuleData() = default;
ZRackModuleData::~ZRackModuleData() = default;

std::vector<ZRackModuleData::Holder> ZRackModuleData::Holders(ZAudioPluginWithFX& rack) {
  std::vector<std::pair<ZString, ZDynamics*>> found;
  CollectDataHolders(rack, ZString(), found);
  std::vector<Holder> holders;
  for (size_t i = 0; i < found.size(); ++i) {
    int32_t occurrence = 1;
    for (size_t k = 0; k < i; ++k)
      if (found[k].first.CompareNoCase(0, found[i].first, 0, INT32_MAX) == 0) ++occurrence;
    const ZString id = occurrence == 1 ? found[i].first
                                       : ZStringFormatter(ZString("{0} #{1}"))
                                             .AppendString(found[i].first)
                                             .AppendInt(occurrence)
                                             .GetOutput();
    holders.push_back({id, found[i].second});
  }
  return holders;
}

void ZRackModuleData::CaptureBaseline(ZAudioPluginWithFX& rack) {
  baseline_.clear();
  for (const Holder& holder : Holders(rack)) {
    auto stored = std::make_unique<ZXMLItem>(kModuleDataItem);
    StoreOwnSettings(*holder.module, *stored);
    baseline_.emplace_back(holder.id, std::move(stored));
  }
}

const ZXMLItem* ZRackModuleData::BaselineOf(const ZString& id) const {
  for (const auto& [baselineId, stored] : baseline_)
    if (baselineId.CompareNoCase(0, id, 0, INT32_MAX) == 0) return stored.get();
  return nullptr;
}

void ZRackModuleData::Store(ZAudioPluginWithFX& rack, ZXMLItem& element) const {
  for (const Holder& holder : Holders(rack)) {
    ZXMLItem stored(kModuleDataItem);
    StoreOwnSettings(*holder.module, stored);
    const ZXMLItem* baseline = BaselineOf(holder.id);
    if (baseline != nullptr && TextForm(stored) == TextForm(*baseline)) continue;
    ZXMLItem* item = element.AddSubItem(kModuleDataItem);
    item->SetAttribute(kModuleIdKey, ZVariant(holder.id));
    item->CopyAttributes(stored);
  }
}

void ZRackModuleData::Load(ZAudioPluginWithFX& rack, ZXMLItem* element) const {
  for (const Holder& holder : Holders(rack)) {
    ZXMLItem* item = element != nullptr
                         ? element->FindSubItemByAttribute(kModuleDataItem, ZString("Id"),
                                                           ZVariant(holder.id))
                         : nullptr;
    ZXMLItem built(kModuleDataItem);
    if (item == nullptr) {
      const ZXMLItem* baseline = BaselineOf(holder.id);
      if (baseline == nullptr) continue;
      built.CopyAttributes(*baseline);
      item = &built;
    }
    holder.module->StoreSettings(ZStoreContext{0, item});
  }
}
