#include "product/ZRackSettings.h"

#include <algorithm>
#include <set>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameter.h"
#include "values/ZValue.h"

struct ZRackSettings::Baseline {
  ZXMLItem value{ZString("Value")};
  std::vector<uint8_t> bytes;
};

namespace {

const ZString kSetting("Setting");
const ZString kValue("Value");
const ZXMLKey kIdKey("Id");
const ZXMLKey kParameterKey("Key");
const ZXMLKey kPositionKey("~Position");

// One stored parameter of the list with its identity.
struct Listed {
  ZParameter* parameter;
  ZString id;
  ZString key;
  std::string identity;
};

std::string IdentityOf(const ZString& id, const ZString& key) {
  return id.ToUtf8() + '\n' + key.ToUtf8();
}

// Every stored parameter once, in list order. A full host name that repeats takes its
// occurrence number, so each identity names one parameter.
std::vector<Listed> ListStored(ZAudioPluginBase& plugin,
                               const ZRackSettings::Exclusion& excluded) {
  std::vector<Listed> listed;
  std::set<const ZParameter*> seen;
  std::map<std::string, int32_t> occurrences;
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i) {
    ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
    if (parameter == nullptr || !ZRackSettings::IsSetting(*parameter) ||
        excluded(*parameter) || ZRackSettings::FollowsModulator(*parameter) ||
        !seen.insert(parameter).second)
      continue;
    ZString id = plugin.GetHostParameterName(i, true);
    const int32_t occurrence = ++occurrences[id.ToUtf8()];
    if (occurrence > 1) {
      id.Append(ZString(" #"));
      id.Append(ZString::FromInteger(occurrence, 10, 0, u' '));
    }
    const ZString key = parameter->GetKey();
    listed.push_back({parameter, id, key, IdentityOf(id, key)});
  }
  return listed;
}

// The parameter's stored form, written whatever its value. A parameter whose value its owner
// stores (a modulator's, through its settings) writes nothing of its own: its position stands
// in, under a key no parameter's stored form uses.
void Serialized(ZParameter& parameter, ZXMLItem& value) {
  ZStoreContext context{ZStoreContext::kStoring, &value};
  parameter.Serialize(context, true);
  if (value.Attributes().Count() == 0 && value.SubItemCount() == 0)
    value.SetAttribute(kPositionKey, ZVariant(parameter.GetNormalized()));
}

std::vector<uint8_t> BytesOf(const ZXMLItem& item) {
  ZMemoryStream stream;
  item.SaveZBX(stream, false);
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

void Apply(ZParameter& parameter, ZXMLItem& value) {
  if (value.HasAttribute(kPositionKey)) {
    const double position = value.GetAttribute().GetDouble();
    // A damaged number leaves the parameter as it is.
    if (!(position >= 0.0 && position <= 1.0)) return;
    if (parameter.SetNormalized(position)) parameter.NotifyChanged(false, true, false);
    return;
  }
  ZStoreContext context{ZStoreContext::kHashKeys, &value};
  parameter.Serialize(context, true);
  // Applied as an edit is, so that what the module derives from the value follows it.
  parameter.NotifyChanged(false, true, false);
}

[[noreturn]] void Refuse(const char* text) {
  throw ZException(ZString(), ZString::FromCString(text), ZException::kGeneral);
}

}  // namespace

bool ZRackSettings::IsSetting(const ZParameter& parameter) {
  return parameter.IsStored() || parameter.GetKey().Length() == 0;
}

bool ZRackSettings::FollowsModulator(const ZParameter& parameter) {
  // The module's own modulators, then those of the containers around it.
  for (const auto* plugin = dynamic_cast<const ZAudioPlugin*>(parameter.GetOwner());
       plugin != nullptr; plugin = plugin->Parent) {
    if (std::any_of(plugin->LFOList.begin(), plugin->LFOList.end(),
                    [&parameter](const std::unique_ptr<ZPluginModulationPart>& set) {
                      return set->IsRunning() && set->Drives(&parameter);
                    }))
      return true;
  }
  return false;
}

ZRackSettings::ZRackSettings() = default;
ZRackSettings::~ZRackSettings() = default;

void ZRackSettings::CaptureBaseline(ZAudioPluginBase& plugin, const Exclusion& excluded) {
  baseline_.clear();
  for (const Listed& entry : ListStored(plugin, excluded)) {
    auto baseline = std::make_unique<Baseline>();
    Serialized(*entry.parameter, baseline->value);
    baseline->bytes = BytesOf(baseline->value);
    baseline_[entry.identity] = std::move(baseline);
  }
}

void ZRackSettings::Store(ZAudioPluginBase& plugin, const Exclusion& excluded,
                          ZXMLItem& element) const {
  for (const Listed& entry : ListStored(plugin, excluded)) {
    ZXMLItem value(kValue);
    Serialized(*entry.parameter, value);
    const auto found = baseline_.find(entry.identity);
    if (found != baseline_.end() && found->second->bytes == BytesOf(value)) continue;
    ZXMLItem* setting = element.AddSubItem(kSetting);
    setting->SetAttribute(kIdKey, ZVariant(entry.id));
    setting->SetAttribute(kParameterKey, ZVariant(entry.key));
    setting->AddSubItem(kValue)->CopyAttributes(value);
  }
}

std::vector<ZString> ZRackSettings::Load(ZAudioPluginBase& plugin,
                                         const Exclusion& excluded,
                                         const ZXMLItem* element) const {
  std::map<std::string, std::pair<ZString, ZXMLItem*>> stored;
  for (const ZXMLItem* setting = element != nullptr ? element->FirstSubItem() : nullptr;
       setting != nullptr; setting = setting->NextSibling()) {
    if (!(setting->GetName() == kSetting)) continue;
    ZXMLItem* value = setting->FindSubItem(kValue);
    const ZString id = setting->GetAttributeText(kIdKey, ZString());
    if (value == nullptr || id.Length() == 0) Refuse("Incorrect rack settings.");
    stored[IdentityOf(id, setting->GetAttributeText(kParameterKey, ZString()))] = {id, value};
  }
  std::set<std::string> applied;
  for (const Listed& entry : ListStored(plugin, excluded)) {
    const auto own = stored.find(entry.identity);
    if (own != stored.end()) {
      Apply(*entry.parameter, *own->second.second);
      applied.insert(entry.identity);
    } else if (const auto found = baseline_.find(entry.identity); found != baseline_.end()) {
      Apply(*entry.parameter, found->second->value);
    }
  }
  // Once more for the stored ones: a setting may reset those it governs (a modulator's type
  // its envelope), and the list may have gained entries for them.
  for (const Listed& entry : ListStored(plugin, excluded)) {
    const auto own = stored.find(entry.identity);
    if (own == stored.end()) continue;
    Apply(*entry.parameter, *own->second.second);
    applied.insert(entry.identity);
  }
  std::vector<ZString> unknown;
  for (const auto& [identity, setting] : stored)
    if (applied.count(identity) == 0) unknown.push_back(setting.first);
  return unknown;
}
