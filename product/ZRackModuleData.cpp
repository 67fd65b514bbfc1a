#include "product/ZRackModuleData.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAudioPluginWithFX.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameter.h"
#include "product/ZRackSettings.h"

namespace {

const ZString kModuleDataItem("Module");
const ZXMLKey kModuleIdKey("Id");

void CollectModules(ZAudioPluginWithFX& container, const ZString& prefix,
                    std::vector<std::pair<ZString, ZAudioPlugin*>>& found) {
  for (const std::unique_ptr<ZAudioPluginWithFX::Slot>& slot : container.Modules) {
    ZString place = prefix;
    if (place.Length() > 0) place.Append(ZString(" - "));
    place.Append(slot->GetName());
    ZAudioPlugin& module = slot->GetModule();
    found.emplace_back(place, &module);
    if (auto* nested = dynamic_cast<ZAudioPluginWithFX*>(&module))
      CollectModules(*nested, place, found);
  }
}

bool SameId(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, INT32_MAX) == 0;
}

// The compact XML text of item: two forms compare equal whether their values are typed or text,
// as they are while the binary form is switched off.
std::string TextForm(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveText(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

std::unique_ptr<ZXMLItem> StoredData(ZAudioPlugin& module) {
  auto data = std::make_unique<ZXMLItem>(kModuleDataItem);
  module.StoreModuleData(ZStoreContext{ZStoreContext::kStoring, data.get()});
  return data;
}

ZString StoredId(const ZXMLItem& item) {
  return item.GetAttributeText(kModuleIdKey, ZString());
}

// The last "Module" sub-item of element at id; null without one.
const ZXMLItem* StoredItemOf(const ZXMLItem* element, const ZString& id) {
  const ZXMLItem* found = nullptr;
  if (element == nullptr) return found;
  for (const ZXMLItem* item = element->FirstSubItem(); item != nullptr; item = item->NextSibling())
    if (SameId(item->GetName(), kModuleDataItem) && SameId(StoredId(*item), id)) found = item;
  return found;
}

using Positions = std::unordered_map<ZParameter*, double>;

Positions SettingPositions(ZAudioPlugin& module) {
  Positions positions;
  for (int32_t i = 0; i < module.GetParameterEntryCount(); ++i) {
    ZParameter* parameter = module.GetParameterEntry(i).GetParameter();
    if (parameter != nullptr && ZRackSettings::IsSetting(*parameter))
      positions.emplace(parameter, parameter->GetNormalized());
  }
  return positions;
}

// What a module shows of its data as parameters (a shape's points, a generator's harmonics)
// the rack's settings loaded before it: a data load that moves such a parameter, or puts its
// value back to a default the data leave out, is undone for it. A move within the last digits
// a stored text keeps is the data's own form of the same value.
void KeepPositions(ZAudioPlugin& module, const Positions& before) {
  constexpr double kSamePosition = 1e-9;
  for (const auto& [parameter, position] : SettingPositions(module)) {
    const auto kept = before.find(parameter);
    if (kept == before.end() || std::fabs(kept->second - position) <= kSamePosition) continue;
    if (parameter->SetNormalized(kept->second)) parameter->NotifyChanged(false, true, false);
  }
}

}  // namespace

ZRackModuleData::ZRackModuleData() = default;
ZRackModuleData::~ZRackModuleData() = default;

std::vector<ZRackModuleData::Holder> ZRackModuleData::Holders(ZAudioPluginWithFX& rack) {
  std::vector<std::pair<ZString, ZAudioPlugin*>> found;
  CollectModules(rack, ZString(), found);
  std::vector<Holder> holders;
  for (size_t i = 0; i < found.size(); ++i) {
    int32_t occurrence = 1;
    for (size_t k = 0; k < i; ++k)
      if (SameId(found[k].first, found[i].first)) ++occurrence;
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
    std::unique_ptr<ZXMLItem> data = StoredData(*holder.module);
    std::string text = TextForm(*data);
    baseline_.push_back({holder.id, std::move(data), std::move(text)});
  }
}

const ZRackModuleData::Baseline* ZRackModuleData::BaselineOf(const ZString& id) const {
  for (const Baseline& baseline : baseline_)
    if (SameId(baseline.id, id)) return &baseline;
  return nullptr;
}

void ZRackModuleData::Store(ZAudioPluginWithFX& rack, ZXMLItem& element) const {
  for (const Holder& holder : Holders(rack)) {
    const std::unique_ptr<ZXMLItem> data = StoredData(*holder.module);
    const Baseline* baseline = BaselineOf(holder.id);
    if (baseline != nullptr && TextForm(*data) == baseline->text) continue;
    ZXMLItem* item = element.AddSubItem(kModuleDataItem);
    item->SetAttribute(kModuleIdKey, ZVariant(holder.id));
    item->CopyAttributes(*data);
  }
}

std::vector<ZString> ZRackModuleData::Load(ZAudioPluginWithFX& rack,
                                           const ZXMLItem* element) const {
  const std::vector<Holder> holders = Holders(rack);
  std::vector<ZString> problems;
  if (element != nullptr) {
    for (const ZXMLItem* item = element->FirstSubItem(); item != nullptr;
         item = item->NextSibling()) {
      if (!SameId(item->GetName(), kModuleDataItem)) continue;
      const ZString id = StoredId(*item);
      bool known = false;
      for (const Holder& holder : holders) known = known || SameId(holder.id, id);
      if (known) continue;
      problems.push_back(
          ZStringFormatter(ZString("The rack has no module '{0}'.")).AppendString(id).GetOutput());
    }
  }
  for (const Holder& holder : holders) {
    // The module reads a copy without the place: its own store sees what it wrote.
    ZXMLItem wanted(kModuleDataItem);
    if (const ZXMLItem* stored = StoredItemOf(element, holder.id)) {
      wanted.CopyAttributes(*stored);
      wanted.RemoveAttribute(kModuleIdKey);
    } else if (const Baseline* baseline = BaselineOf(holder.id)) {
      wanted.CopyAttributes(*baseline->data);
    } else {
      continue;
    }
    // A module whose data stand as wanted is left alone: a load resets no module for nothing.
    const std::unique_ptr<ZXMLItem> before = StoredData(*holder.module);
    if (TextForm(*before) == TextForm(wanted)) continue;
    const Positions positions = SettingPositions(*holder.module);
    try {
      holder.module->StoreModuleData(ZStoreContext{0, &wanted});
      KeepPositions(*holder.module, positions);
    } catch (const ZException& error) {
      holder.module->StoreModuleData(ZStoreContext{0, before.get()});
      problems.push_back(ZStringFormatter(ZString("The settings of '{0}' were not loaded: {1}"))
                             .AppendString(holder.id)
                             .AppendString(error.GetMessage())
                             .GetOutput());
    }
  }
  return problems;
}
