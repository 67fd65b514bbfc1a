#include "product/ZRackSettings.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZVariant.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/audioplugin/ZPluginModulationParts.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameter.h"
#include "plugin/parameters/ZParameterLinkOwner.h"
#include "values/ZValue.h"

// Only the stored form's bytes: the tree behind them is read again when a load applies it, as
// an instance keeps one for every setting of the rack.
struct ZRackSettings::Baseline {
  std::vector<uint8_t> bytes;
  // Written as XML text, as the stored form is while ZBX is switched off.
  bool text = false;
};

namespace {

const ZString kSetting("Setting");
const ZString kValue("Value");
const ZXMLKey kIdKey("Id");
const ZXMLKey kParameterKey("Key");
const ZXMLKey kPositionKey("~Position");

std::string IdentityOf(const ZString& id, const ZString& key) {
  return id.ToUtf8() + '\n' + key.ToUtf8();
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

// True when item's stored form is bytes; scratch holds it.
bool HasBytes(const ZXMLItem& item, const std::vector<uint8_t>& bytes, ZMemoryStream& scratch) {
  scratch.Seek(0, 0);
  item.SaveZBX(scratch, false);
  return scratch.GetPosition() == static_cast<int64_t>(bytes.size()) &&
         std::equal(bytes.begin(), bytes.end(), scratch.GetData());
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

// The built-in value back from its plain stored form; scratch serves every call of a load.
void ApplyBytes(ZParameter& parameter, const std::vector<uint8_t>& bytes, bool text,
                ZXMLItem& scratch) {
  ZMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  if (text)
    scratch.LoadText(stream);
  else
    scratch.LoadZBX(stream);
  Apply(parameter, scratch);
}

[[noreturn]] void Refuse(const char* text) {
  throw ZException(ZString(), ZString::FromCString(text), ZException::kGeneral);
}

}  // namespace

bool ZRackSettings::IsSetting(const ZParameter& parameter) {
  return !parameter.IsCommand() && (parameter.IsStored() || parameter.GetKey().Length() == 0);
}

std::unordered_set<const ZParameter*> ZRackSettings::ModulatorTargets(
    ZAudioPluginBase& plugin) {
  std::unordered_set<const ZParameter*> targets;
  std::unordered_set<const ZAudioPlugin*> visited;
  const ZParameterOwner* last = nullptr;
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i) {
    const ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
    if (parameter == nullptr || parameter->GetOwner() == last) continue;
    last = parameter->GetOwner();
    // The module's own modulators, then those of the containers around it.
    for (const auto* owner = dynamic_cast<const ZAudioPlugin*>(last);
         owner != nullptr && visited.insert(owner).second; owner = owner->Parent) {
      for (const std::unique_ptr<ZPluginModulationPart>& part : owner->LFOList) {
        const auto* links = dynamic_cast<const ZParameterLinkOwner*>(part.get());
        if (!part->IsRunning() || links == nullptr) continue;
        for (const ZParameterLink* link : links->GetLinks()) {
          const int32_t index = link->GetTargetIndex();
          if (index >= 0 && index < owner->GetParameterEntryCount())
            targets.insert(owner->GetHostEntryParameter(index));
        }
      }
    }
  }
  return targets;
}

ZRackSettings::ZRackSettings() = default;
ZRackSettings::~ZRackSettings() = default;

const std::vector<ZRackSettings::Listed>& ZRackSettings::Listing(
    ZAudioPluginBase& plugin, const Exclusion& excluded) const {
  // The names are the costly part and change only with the list: a list that holds the same
  // parameters in the same places keeps its listing.
  const int32_t count = plugin.GetParameterEntryCount();
  bool same = static_cast<size_t>(count) == listedFrom_.size();
  for (int32_t i = 0; same && i < count; ++i)
    same = plugin.GetParameterEntry(i).GetParameter() == listedFrom_[static_cast<size_t>(i)];
  if (same) return listed_;
  listedAt_.clear();
  listed_.clear();
  listedFrom_.clear();
  commands_.clear();
  ++listingGeneration_;
  std::set<const ZParameter*> seen;
  std::map<std::string, int32_t> occurrences;
  for (int32_t i = 0; i < count; ++i) {
    ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
    listedFrom_.push_back(parameter);
    // A command switch keeps its place in the numbering, as in states saved when it counted
    // as a setting.
    if (parameter == nullptr || !(parameter->IsCommand() || IsSetting(*parameter)) ||
        excluded(*parameter) || !seen.insert(parameter).second)
      continue;
    ZString id = plugin.GetHostParameterName(i, true);
    const int32_t occurrence = ++occurrences[id.ToUtf8()];
    if (occurrence > 1) {
      id.Append(ZString(" #"));
      id.Append(ZString::FromInteger(occurrence, 10, 0, u' '));
    }
    const ZString key = parameter->GetKey();
    std::string identity = IdentityOf(id, key);
    if (parameter->IsCommand()) {
      commands_.push_back(std::move(identity));
      continue;
    }
    const auto found = baseline_.find(identity);
    listed_.push_back({parameter, id, key, std::move(identity),
                       found != baseline_.end() ? found->second.get() : nullptr});
  }
  // Taken once the identities no longer move.
  for (size_t i = 0; i < listed_.size(); ++i) listedAt_.emplace(listed_[i].identity, i);
  for (const std::string& identity : commands_) listedAt_.emplace(identity, kCommandSwitch);
  return listed_;
}

size_t ZRackSettings::ListedAt(const std::string& identity) const {
  const auto found = listedAt_.find(identity);
  return found != listedAt_.end() ? found->second : kUnlisted;
}

void ZRackSettings::CaptureBaseline(ZAudioPluginBase& plugin, const Exclusion& excluded) {
  baseline_.clear();
  listedFrom_.clear();
  const auto targets = ModulatorTargets(plugin);
  ZXMLItem value(kValue);
  for (const Listed& entry : Listing(plugin, excluded)) {
    if (targets.count(entry.parameter) != 0) continue;
    auto baseline = std::make_unique<Baseline>();
    value.Clear();
    Serialized(*entry.parameter, value);
    baseline->text = ZDocumentSettings::IsZBXDisabled();
    baseline->bytes = BytesOf(value);
    baseline_[entry.identity] = std::move(baseline);
  }
  // The listing points at the baseline it now has (naming every entry anew costs more than
  // the whole store).
  for (Listed& entry : listed_) {
    const auto found = baseline_.find(entry.identity);
    entry.baseline = found != baseline_.end() ? found->second.get() : nullptr;
  }
}

void ZRackSettings::Store(ZAudioPluginBase& plugin, const Exclusion& excluded,
                          ZXMLItem& element) const {
  const auto targets = ModulatorTargets(plugin);
  // One item and one stream serve every entry: most of them equal the built-in rack's.
  ZXMLItem value(kValue);
  ZMemoryStream scratch;
  for (const Listed& entry : Listing(plugin, excluded)) {
    if (targets.count(entry.parameter) != 0) continue;
    Serialized(*entry.parameter, value);
    if (entry.baseline == nullptr || !HasBytes(value, entry.baseline->bytes, scratch)) {
      // A new item has no attribute to look through.
      ZXMLItem* setting = element.AddSubItem(kSetting);
      setting->Attributes().Append(ZXMLAttributeNode::Create(kIdKey, ZVariant(entry.id)));
      setting->Attributes().Append(ZXMLAttributeNode::Create(kParameterKey, ZVariant(entry.key)));
      // The stored form moves into the document, attributes and sub-items; the item's own value
      // is no part of it.
      value.Value().Clear();
      setting->AddSubItem(kValue)->TakeContents(value);
      value.SetName(kValue);
    }
    value.Clear();
  }
}

std::unique_ptr<ZRackSettings::Reading> ZRackSettings::Read(ZAudioPluginBase& plugin,
                                                            const Exclusion& excluded,
                                                            const ZXMLItem* element) const {
  const std::vector<Listed>& listing = Listing(plugin, excluded);
  auto reading = std::make_unique<Reading>();
  reading->element = element;
  reading->generation = listingGeneration_;
  std::vector<Reading::Stored>& stored = reading->stored;
  std::vector<size_t>& own = reading->own;
  own.assign(listing.size(), kUnlisted);
  // A listed setting's own by its place in the listing, an unlisted one by its identity.
  std::unordered_map<std::string, size_t> unlisted;
  size_t next = 0;
  for (const ZXMLItem* setting = element != nullptr ? element->FirstSubItem() : nullptr;
       setting != nullptr; setting = setting->NextSibling()) {
    if (!(setting->GetName() == kSetting)) continue;
    ZXMLItem* value = setting->FindSubItem(kValue);
    ZString id = setting->GetAttributeText(kIdKey, ZString());
    if (value == nullptr || id.Length() == 0) Refuse("Incorrect rack settings.");
    ZString key = setting->GetAttributeText(kParameterKey, ZString());
    // A state saved here holds its settings in listing order: most need no look-up.
    size_t* place = nullptr;
    if (next < listing.size() && listing[next].id == id && listing[next].key == key) {
      place = &own[next++];
    } else {
      std::string identity = IdentityOf(id, key);
      const size_t at = ListedAt(identity);
      if (at == kCommandSwitch) continue;
      if (at == kUnlisted) {
        place = &unlisted.try_emplace(std::move(identity), kUnlisted).first->second;
      } else {
        place = &own[at];
        next = at + 1;
      }
    }
    if (*place == kUnlisted) {
      *place = stored.size();
      stored.push_back({std::move(id), std::move(key), value, false});
    } else {
      stored[*place] = {std::move(id), std::move(key), value, false};
    }
  }
  return reading;
}

std::vector<ZString> ZRackSettings::Load(ZAudioPluginBase& plugin, const Exclusion& excluded,
                                         const ZXMLItem* element,
                                         std::unique_ptr<Reading> ahead) const {
  const std::vector<Listed>& listing = Listing(plugin, excluded);
  if (ahead == nullptr || ahead->element != element || ahead->generation != listingGeneration_)
    ahead = Read(plugin, excluded, element);
  std::vector<Reading::Stored>& stored = ahead->stored;
  std::vector<size_t>& own = ahead->own;
  const auto targets = ModulatorTargets(plugin);
  ZXMLItem scratch(kValue);
  for (size_t i = 0; i < listing.size(); ++i) {
    const Listed& entry = listing[i];
    if (targets.count(entry.parameter) != 0) continue;
    if (own[i] != kUnlisted) {
      Apply(*entry.parameter, *stored[own[i]].value);
      stored[own[i]].applied = true;
    } else if (entry.baseline != nullptr) {
      ApplyBytes(*entry.parameter, entry.baseline->bytes, entry.baseline->text, scratch);
    }
  }
  // Once more for the stored ones: a setting may reset those it governs (a modulator's type
  // its envelope), and the list may have gained entries for them, or a modulator switched off
  // may have let go of its targets.
  const auto settled = ModulatorTargets(plugin);
  const uint64_t generation = listingGeneration_;
  const std::vector<Listed>& relisted = Listing(plugin, excluded);
  if (listingGeneration_ != generation) {
    std::vector<size_t> placed(relisted.size(), kUnlisted);
    for (size_t k = 0; k < stored.size(); ++k) {
      const size_t at = ListedAt(IdentityOf(stored[k].id, stored[k].key));
      if (at < placed.size()) placed[at] = k;
    }
    own.swap(placed);
  }
  for (size_t i = 0; i < relisted.size(); ++i) {
    const Listed& entry = relisted[i];
    if (own[i] == kUnlisted || settled.count(entry.parameter) != 0) continue;
    Apply(*entry.parameter, *stored[own[i]].value);
    stored[own[i]].applied = true;
  }
  std::vector<ZString> unknown;
  for (const Reading::Stored& setting : stored)
    if (!setting.applied) unknown.push_back(setting.id);
  return unknown;
}
