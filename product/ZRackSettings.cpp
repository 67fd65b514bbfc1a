#include "product/ZRackSettings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZKeySlotIndex.h"
#include "core/ZMemoryStream.h"
#include "core/ZShortString.h"
#include "core/ZUtf8.h"
#include "core/ZVariant.h"
#include "io/ZBXStreamedSave.h"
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

namespace {

// Held as 16-bit units, as a parsed document holds its names: an exact comparison with one of
// those is then one memcmp, not a loop that widens every byte.
const ZString kSetting(u"Setting");
const ZString kValue(u"Value");
const ZXMLKey kIdKey{ZString(u"Id")};
const ZXMLKey kParameterKey{ZString(u"Key")};
const ZXMLKey kPositionKey{ZString(u"~Position")};

std::string IdentityOf(std::string idUtf8, const ZString& key) {
  idUtf8 += '\n';
  idUtf8 += key.ToUtf8();
  return idUtf8;
}

std::string IdentityOf(const ZString& id, const ZString& key) {
  return IdentityOf(id.ToUtf8(), key);
}

// The parameter's own stored form into the empty item value; false when it wrote nothing of
// its own, as a parameter whose value its owner stores (a modulator's, through its settings).
bool SerializedOwnForm(ZParameter& parameter, ZXMLItem& value) {
  ZStoreContext context{ZStoreContext::kStoring, &value};
  parameter.Serialize(context, true);
  return value.Attributes().Count() > 0 || value.SubItemCount() > 0;
}

// Where a parameter writes nothing of its own, its position stands in, under a key no
// parameter's stored form uses.
void StandInPosition(const ZParameter& parameter, ZXMLItem& value) {
  value.SetAttribute(kPositionKey, ZVariant(parameter.GetNormalized()));
}

// The parameter's stored form, written whatever its value.
void Serialized(ZParameter& parameter, ZXMLItem& value) {
  if (!SerializedOwnForm(parameter, value)) StandInPosition(parameter, value);
}

// item's stored form, in scratch from its start; returns its length.
int64_t StoredForm(const ZXMLItem& item, ZMemoryStream& scratch) {
  scratch.Seek(0, 0);
  item.SaveZBX(scratch, false);
  return scratch.GetPosition();
}

// The ZBX stored form of a position standing in for a setting, which most settings have: the
// form of every position is that of one, with its eight bytes in their place. None while stored
// forms are XML text, where the number's length varies.
class RackPositionForm {
 public:
  RackPositionForm() {
    if (ZDocumentSettings::IsZBXDisabled()) return;
    ZXMLItem item(kValue);
    item.SetAttribute(kPositionKey, ZVariant(0.0));
    ZMemoryStream scratch;
    const int64_t count = StoredForm(item, scratch);
    bytes_.assign(scratch.GetData(), scratch.GetData() + count);
    // The number is the last value of the form: eight bytes before the item's end byte.
    numberAt_ = bytes_.size() - 1 - sizeof(double);
  }

  bool IsKnown() const noexcept { return !bytes_.empty(); }
  // The form of position, valid until the next call.
  const std::vector<uint8_t>& Of(double position) noexcept {
    std::memcpy(bytes_.data() + numberAt_, &position, sizeof position);
    return bytes_;
  }
  // True when the count bytes at form are the form of a position, which goes into position.
  bool Holds(const uint8_t* form, size_t count, double& position) const noexcept {
    if (count != bytes_.size() || !IsKnown() || std::memcmp(form, bytes_.data(), numberAt_) != 0 ||
        form[count - 1] != bytes_.back())
      return false;
    std::memcpy(&position, form + numberAt_, sizeof position);
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t numberAt_ = 0;
};

// How many settings ahead a pass over the listing fetches the parameter: the parameters lie
// apart in memory.
constexpr size_t kRackFetchAhead = 4;

void FetchRackParameter(const ZParameter* parameter) {
  __builtin_prefetch(parameter);
  __builtin_prefetch(reinterpret_cast<const char*>(parameter) + 64);
}

// The settings of a loaded state lie scattered in memory: while one is matched, the next one's
// attributes and value item are fetched, and the one after it.
void FetchNextRackSetting(const ZXMLItem& setting) {
  const ZXMLItem* next = setting.NextSibling();
  if (next == nullptr) return;
  __builtin_prefetch(next->NextSibling());
  __builtin_prefetch(next->Attributes().First());
  __builtin_prefetch(next->Attributes().Last());
  __builtin_prefetch(next->FirstSubItem());
}

// True when node's key is key unit for unit.
bool RackKeyIsExactly(const ZXMLAttributeNode* node, const ZXMLKey& key) noexcept {
  return node != nullptr && node->key.GetHash() == key.GetHash() &&
         detail::SameText(node->key.GetName().Ref(), key.GetName().Ref());
}

// True when node is a text of the same units as text.
bool RackTextIs(const ZXMLAttributeNode* node, const detail::ZTextRef& text) {
  return node != nullptr && node->value.GetType() == ZVariant::kText &&
         detail::SameText(node->value.GetText().Ref(), text);
}

// A listed text in UTF-8 as a document's texts compare with it: ASCII bytes as they are (8-bit
// text of the same units), any other text decoded once.
class RackListedText {
 public:
  RackListedText(std::string_view utf8, bool ascii) : utf8_(utf8), ascii_(ascii) {
    if (!ascii) decoded_ = ZString::FromUtf8(utf8);
  }
  detail::ZTextRef Ref() const {
    return ascii_ ? detail::ZTextRef{utf8_.data(), static_cast<int32_t>(utf8_.size()), 0}
                  : decoded_.Ref();
  }

 private:
  std::string_view utf8_;
  bool ascii_;
  ZString decoded_;
};

// Appends the full host name of the plug-in's entry index in UTF-8, what
// GetHostParameterName(index, true) gives, without a text in between for the common entry: an
// interned name, whose bytes are Latin-1 units.
void AppendFullHostName(ZAudioPluginBase& plugin, int32_t index, std::string& utf8) {
  const ZAudioPluginBase::Parameter& entry = plugin.GetParameterEntry(index);
  const char* name = entry.GetHostName();
  if (entry.GetParameter()->HasHostName() || name == nullptr) {
    utf8 += plugin.GetHostParameterName(index, true).ToUtf8();
    return;
  }
  const detail::ZTextRef units{name, static_cast<int32_t>(std::strlen(name)), 0};
  const size_t at = utf8.size();
  utf8.resize(at + static_cast<size_t>(units.len) * detail::kUtf8BytesPerUnit);
  const int64_t written = detail::EncodeUtf8(units, reinterpret_cast<uint8_t*>(utf8.data() + at));
  utf8.resize(at + static_cast<size_t>(written));
}

// A pointer's bits mixed, so that the low ones a slot index takes differ between neighbours.
uint32_t RackPointerHash(const void* pointer) {
  uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<uint32_t>(bits);
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// True when setting's Id and Key are id and key. A state saved here writes them first and spelt
// as looked up: those two nodes are what the folded look-ups would find.
bool RackIdentityIs(const ZXMLItem& setting, const detail::ZTextRef& id, const detail::ZTextRef& key) {
  const ZXMLAttributeNode* idNode = setting.Attributes().First();
  const ZXMLAttributeNode* keyNode = idNode != nullptr ? idNode->next : nullptr;
  if (RackKeyIsExactly(idNode, kIdKey) && RackKeyIsExactly(keyNode, kParameterKey))
    return RackTextIs(idNode, id) && RackTextIs(keyNode, key);
  return RackTextIs(setting.Attributes().Find(kIdKey), id) &&
         RackTextIs(setting.Attributes().Find(kParameterKey), key);
}

// setting's stored form: its first sub-item where a state saved here puts it, else the look-up's.
ZXMLItem* RackValueOf(const ZXMLItem& setting) {
  ZXMLItem* first = setting.FirstSubItem();
  return first != nullptr && first->IsNamed(kValue) ? first : setting.FindSubItem(kValue);
}

// Adds the targets of the running modulators of owner's module and of the containers around it,
// each module once.
void AddRackModulatorTargets(const ZParameterOwner* owner,
                             std::unordered_set<const ZAudioPlugin*>& visited,
                             std::unordered_set<const ZParameter*>& targets) {
  for (const auto* plugin = dynamic_cast<const ZAudioPlugin*>(owner);
       plugin != nullptr && visited.insert(plugin).second; plugin = plugin->Parent) {
    for (const std::unique_ptr<ZPluginModulationPart>& part : plugin->LFOList) {
      const auto* links = dynamic_cast<const ZParameterLinkOwner*>(part.get());
      if (!part->IsRunning() || links == nullptr) continue;
      for (const ZParameterLink* link : links->GetLinks()) {
        const int32_t index = link->GetTargetIndex();
        if (index >= 0 && index < plugin->GetParameterEntryCount())
          targets.insert(plugin->GetHostEntryParameter(index));
      }
    }
  }
}

void ApplyPosition(ZParameter& parameter, double position) {
  // A damaged number leaves the parameter as it is.
  if (!(position >= 0.0 && position <= 1.0)) return;
  if (parameter.SetNormalized(position)) parameter.NotifyChanged(false, true, false);
}

// value's position standing in, or null. A state saved here writes it as the only attribute,
// spelt as looked up: then it is the node the folded look-up would find.
const ZXMLAttributeNode* RackPositionOf(const ZXMLItem& value) {
  const ZXMLAttributeNode* first = value.Attributes().First();
  return RackKeyIsExactly(first, kPositionKey) ? first : value.Attributes().Find(kPositionKey);
}

void Apply(ZParameter& parameter, ZXMLItem& value) {
  if (const ZXMLAttributeNode* position = RackPositionOf(value)) {
    ApplyPosition(parameter, position->value.GetDouble());
    return;
  }
  ZStoreContext context{ZStoreContext::kHashKeys, &value};
  parameter.Serialize(context, true);
  // Applied as an edit is, so that what the module derives from the value follows it.
  parameter.NotifyChanged(false, true, false);
}

// True when a setting is stored as one number alone. Applied, it holds its position until
// something applied after it resets it; a form with more than the number (a modulation,
// sub-items) or a text (a path) may have been reset apart from the position.
bool IsValueOnly(const ZXMLItem& value) {
  const ZXMLAttributeNode* only = value.Attributes().First();
  return value.SubItemCount() == 0 && value.Attributes().Count() == 1 &&
         only->value.GetType() != ZVariant::kText;
}

// A stored form read back into into: ZBX, or XML text where it was written while ZBX was off.
// into is a scratch or a new item: a failure, which ends the load, may leave it part-filled.
void ReadStoredForm(const uint8_t* bytes, uint32_t count, bool text, ZXMLItem& into) {
  if (!text) {
    into.LoadZBXInPlace(bytes, count);
    return;
  }
  ZMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(bytes), count);  // read only: nothing writes to it
  into.LoadText(stream);
}

// An owner exclusion asked once for each run of settings of one owner: the list keeps a
// module's settings together.
class RackOwnerRuns {
 public:
  explicit RackOwnerRuns(const ZRackSettings::OwnerExclusion& excluded) : excluded_(excluded) {}
  bool Excludes(const ZParameter& parameter) {
    if (!excluded_) return false;
    const ZParameterOwner* owner = parameter.GetOwner();
    if (!asked_ || owner != last_) {
      last_ = owner;
      lastExcluded_ = excluded_(owner);
      asked_ = true;
    }
    return lastExcluded_;
  }

 private:
  const ZRackSettings::OwnerExclusion& excluded_;
  const ZParameterOwner* last_ = nullptr;
  bool lastExcluded_ = false;
  bool asked_ = false;
};

[[noreturn]] void Refuse(const char* text) {
  throw ZException(ZString(), ZString::FromCString(text), ZException::kGeneral);
}

}  // namespace

bool ZRackSettings::IsSetting(const ZParameter& parameter) {
  return !parameter.IsCommand() && !parameter.IsOutput();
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
    AddRackModulatorTargets(last, visited, targets);
  }
  return targets;
}

std::unordered_set<const ZParameter*> ZRackSettings::ListedModulatorTargets() const {
  std::unordered_set<const ZParameter*> targets;
  std::unordered_set<const ZAudioPlugin*> visited;
  for (const ZParameterOwner* owner : owners_) AddRackModulatorTargets(owner, visited, targets);
  return targets;
}

ZRackSettings::ZRackSettings() : listed_(std::make_shared<ListedSet>()) {}
ZRackSettings::~ZRackSettings() = default;

const std::vector<ZRackSettings::Listed>& ZRackSettings::Listing(
    ZAudioPluginBase& plugin, const Exclusion& excluded) const {
  // The names are the costly part and change only with the list: a list that holds the same
  // parameters in the same places keeps its listing.
  const uint64_t stamp = plugin.GetParameterListStamp();
  if (stamp == listedStamp_) return listed_->entries;
  const int32_t count = plugin.GetParameterEntryCount();
  bool same = static_cast<size_t>(count) == listedFrom_.size();
  for (int32_t i = 0; same && i < count; ++i)
    same = plugin.GetParameterEntry(i).GetParameter() == listedFrom_[static_cast<size_t>(i)];
  if (same) {
    listedStamp_ = stamp;
    return listed_->entries;
  }
  listedStamp_ = 0;
  listedSlots_.clear();
  // A new vector: an aside may still hold the one before.
  listed_ = std::make_shared<ListedSet>();
  std::vector<Listed>& entries = listed_->entries;
  std::string& identities = listed_->identities;
  // Room for every entry, given back once the settings among them are known: an instance keeps
  // its listing, and growing it step by step would leave it with up to twice the room.
  entries.reserve(static_cast<size_t>(count));
  listedFrom_.clear();
  commands_.clear();
  owners_.clear();
  ++listingGeneration_;
  // The entries that list a setting or a command switch, in list order, each parameter once,
  // where the list first holds it.
  struct Candidate {
    ZParameter* parameter;
    int32_t entry;
    uint32_t nameAt = 0;
    uint32_t nameLength = 0;
    int32_t occurrence = 1;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(static_cast<size_t>(count));
  // Slot indexes instead of a hashed node per entry: thousands of entries.
  detail::ZKeySlotIndex byParameter;
  for (int32_t i = 0; i < count; ++i) {
    ZParameter* parameter = plugin.GetParameterEntry(i).GetParameter();
    listedFrom_.push_back(parameter);
    if (parameter != nullptr && (owners_.empty() || owners_.back() != parameter->GetOwner()))
      owners_.push_back(parameter->GetOwner());
    // A command switch keeps its place in the numbering, as in states saved when it counted
    // as a setting.
    if (parameter == nullptr || !(parameter->IsCommand() || IsSetting(*parameter)) ||
        excluded(*parameter))
      continue;
    const uint32_t hash = RackPointerHash(parameter);
    const auto sameParameter = [&](int32_t k) {
      return candidates[static_cast<size_t>(k)].parameter == parameter;
    };
    if (byParameter.Find(hash, sameParameter) >= 0) continue;
    byParameter.Reserve(static_cast<int32_t>(candidates.size()) + 1);
    byParameter.Insert(hash, static_cast<int32_t>(candidates.size()), sameParameter);
    candidates.push_back({parameter, i});
  }
  // The full names one after another; a name that repeats takes its occurrence number.
  std::string names;
  const auto nameOf = [&names](const Candidate& candidate) {
    return std::string_view(names).substr(candidate.nameAt, candidate.nameLength);
  };
  detail::ZKeySlotIndex byName;
  for (size_t k = 0; k < candidates.size(); ++k) {
    Candidate& candidate = candidates[k];
    candidate.nameAt = static_cast<uint32_t>(names.size());
    AppendFullHostName(plugin, candidate.entry, names);
    candidate.nameLength = static_cast<uint32_t>(names.size()) - candidate.nameAt;
    const std::string_view name = nameOf(candidate);
    const auto hash = static_cast<uint32_t>(std::hash<std::string_view>{}(name));
    const auto sameName = [&](int32_t other) {
      return nameOf(candidates[static_cast<size_t>(other)]) == name;
    };
    // The newest of equal names comes first.
    if (const int32_t found = byName.Find(hash, sameName); found >= 0)
      candidate.occurrence =
          candidates[static_cast<size_t>(byName.SlotAt(found).entry)].occurrence + 1;
    byName.Reserve(static_cast<int32_t>(k) + 1);
    byName.Insert(hash, static_cast<int32_t>(k), sameName);
  }
  for (const Candidate& candidate : candidates) {
    const bool command = candidate.parameter->IsCommand();
    std::string& text = command ? commands_.emplace_back() : identities;
    const size_t at = text.size();
    text += nameOf(candidate);
    if (candidate.occurrence > 1) {
      text += " #";
      text += std::to_string(candidate.occurrence);
    }
    const size_t idLength = text.size() - at;
    text += '\n';
    text += candidate.parameter->GetKey().ToUtf8();
    if (command) continue;
    const std::string_view identity = std::string_view(text).substr(at);
    entries.push_back({candidate.parameter, static_cast<uint32_t>(at),
                       static_cast<uint32_t>(identity.size()), static_cast<uint32_t>(idLength),
                       IsAscii(identity)});
  }
  entries.shrink_to_fit();
  identities.shrink_to_fit();
  PointAtBaseline();
  // Taken once the identities no longer move.
  IndexIdentities();
  listedStamp_ = stamp;
  return entries;
}

std::string_view ZRackSettings::IdentityAt(size_t place) const {
  const size_t listed = listed_->entries.size();
  return place < listed ? ListedIdentity(listed_->entries[place]) : commands_[place - listed];
}

void ZRackSettings::IndexIdentities() const {
  const size_t count = listed_->entries.size() + commands_.size();
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  listedSlots_.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t place = 0; place < count; ++place) {
    const std::string_view identity = IdentityAt(place);
    size_t slot = std::hash<std::string_view>{}(identity) & mask;
    // Of two equal identities the first keeps the slot.
    while (listedSlots_[slot] != 0 && IdentityAt(listedSlots_[slot] - 1) != identity)
      slot = (slot + 1) & mask;
    if (listedSlots_[slot] == 0) listedSlots_[slot] = static_cast<uint32_t>(place + 1);
  }
}

size_t ZRackSettings::ListedAt(const std::string& identity) const {
  if (listedSlots_.empty()) return kUnlisted;
  const size_t mask = listedSlots_.size() - 1;
  for (size_t slot = std::hash<std::string_view>{}(identity) & mask; listedSlots_[slot] != 0;
       slot = (slot + 1) & mask) {
    const size_t place = listedSlots_[slot] - 1;
    if (IdentityAt(place) == identity)
      return place < listed_->entries.size() ? place : kCommandSwitch;
  }
  return kUnlisted;
}

void ZRackSettings::CaptureBaseline(ZAudioPluginBase& plugin, const Exclusion& excluded) {
  // Emptied before the listing, which points its entries at the baselines it finds.
  baseline_.Clear();
  baselineBytes_.clear();
  baselineText_ = ZDocumentSettings::IsZBXDisabled();
  listedFrom_.clear();
  listedStamp_ = 0;
  const std::vector<Listed>& listing = Listing(plugin, excluded);
  const auto targets = ListedModulatorTargets();
  size_t settings = 0;
  for (const Listed& entry : listing)
    if (targets.count(entry.parameter) == 0) ++settings;
  // The identities stay in the listing's text, which the baseline keeps: an instance would
  // otherwise hold every identity twice.
  baseline_.Clear(std::shared_ptr<const std::string>(listed_, &listed_->identities));
  baseline_.Reserve(settings, 0);
  ZMemoryStream scratch;
  ZXMLItem value(kValue);
  for (const Listed& entry : listing) {
    if (targets.count(entry.parameter) != 0) continue;
    value.Clear();
    Serialized(*entry.parameter, value);
    const int64_t count = StoredForm(value, scratch);
    baseline_.Set(ListedIdentity(entry),
                  {static_cast<uint32_t>(baselineBytes_.size()), static_cast<uint32_t>(count)});
    baselineBytes_.insert(baselineBytes_.end(), scratch.GetData(), scratch.GetData() + count);
  }
  // The listing points at the baseline it now has (naming every entry anew costs more than
  // the whole store).
  PointAtBaseline();
}

void ZRackSettings::PointAtBaseline() const {
  packed_.clear();
  packed_.reserve(listed_->entries.size());
  for (const Listed& entry : listed_->entries) {
    const Baseline* baseline = baseline_.Find(ListedIdentity(entry));
    packed_.push_back({entry.parameter, baseline, baseline != nullptr ? baseline->bytesAt : 0,
                       baseline != nullptr ? baseline->byteCount : 0});
  }
}

template <class Changed>
void ZRackSettings::ForEachChanged(ZAudioPluginBase& plugin, const Exclusion& excluded,
                                   const OwnerExclusion& untouched, Changed&& changed) const {
  Listing(plugin, excluded);
  const auto targets = ListedModulatorTargets();
  // Each setting is serialised into the one sub-item of values: most of them equal the built-in
  // rack's, and a changed one's item is its stored form's own, which changed may move away.
  ZXMLItem values;
  ZXMLItem* value = values.AddSubItem(kValue);
  ZMemoryStream scratch;
  RackPositionForm position;
  RackOwnerRuns left(untouched);
  for (size_t i = 0; i < packed_.size(); ++i) {
    if (i + kRackFetchAhead < packed_.size())
      FetchRackParameter(packed_[i + kRackFetchAhead].parameter);
    const Packed& packed = packed_[i];
    if (!targets.empty() && targets.count(packed.parameter) != 0) continue;
    if (left.Excludes(*packed.parameter)) continue;
    const uint8_t* form = nullptr;
    size_t count = 0;
    const bool own = SerializedOwnForm(*packed.parameter, *value);
    // A position standing in needs no writer: only its number varies.
    if (!own && position.IsKnown() && value->IsNamed(kValue) &&
        value->GetValue().GetType() == ZVariant::kText && value->GetValue().IsEmpty()) {
      const double at = packed.parameter->GetNormalized();
      const std::vector<uint8_t>& bytes = position.Of(at);
      form = bytes.data();
      count = bytes.size();
      if (packed.baseline != nullptr && SameRackForm(bytes.data(), count, packed)) continue;
      value->Attributes().Append(ZXMLAttributeNode::Create(kPositionKey, ZVariant(at)));
    } else {
      if (!own) StandInPosition(*packed.parameter, *value);
      count = static_cast<size_t>(StoredForm(*value, scratch));
      form = scratch.GetData();
      if (packed.baseline != nullptr && SameRackForm(form, count, packed)) {
        value->Clear();
        continue;
      }
    }
    changed(i, *value, form, count);
    if (value->Parent() != &values) {
      value = values.AddSubItem(kValue);
      continue;
    }
    value->Clear();
  }
}

bool ZRackSettings::SameRackForm(const uint8_t* form, size_t count, const Packed& packed) const {
  return count == packed.byteCount &&
         std::memcmp(form, baselineBytes_.data() + packed.bytesAt, count) == 0;
}

void ZRackSettings::Store(ZAudioPluginBase& plugin, const Exclusion& excluded, ZXMLItem& element,
                          ZBXStreamedSave* streamed) const {
  ForEachChanged(plugin, excluded, {},
                 [this, &element, streamed](size_t i, ZXMLItem& value, const uint8_t*, size_t) {
                   const Listed& entry = listed_->entries[i];
                   // A new item has no attribute to look through.
                   ZXMLItem* setting = element.AddSubItem(kSetting);
                   setting->Attributes().Append(ZXMLAttributeNode::Create(
                       kIdKey, ZVariant(ZShortString(listed_->Id(entry)))));
                   setting->Attributes().Append(ZXMLAttributeNode::Create(
                       kParameterKey, ZVariant(ZShortString(listed_->Key(entry)))));
                   // The stored form's item moves into the document whole; its own value is no
                   // part of it.
                   value.Value().Clear();
                   value.Parent()->RemoveSubItem(&value, true);
                   setting->AppendSubItem(&value);
                   if (streamed != nullptr) streamed->Grew(element);
                 });
}

void ZRackSettings::Aside::Clear() {
  settings_.clear();
  listing_.reset();
  bytes_.clear();
  untouched_ = nullptr;
}

void ZRackSettings::StoreAside(ZAudioPluginBase& plugin, const Exclusion& excluded, Aside& aside,
                               OwnerExclusion untouched) const {
  aside.Clear();
  aside.text_ = ZDocumentSettings::IsZBXDisabled();
  ForEachChanged(plugin, excluded, untouched,
                 [&aside](size_t i, ZXMLItem&, const uint8_t* form, size_t count) {
                   aside.settings_.push_back({i, static_cast<uint32_t>(aside.bytes_.size()),
                                              static_cast<uint32_t>(count)});
                   aside.bytes_.insert(aside.bytes_.end(), form, form + count);
                 });
  aside.listing_ = listed_;
  aside.untouched_ = std::move(untouched);
}

void ZRackSettings::WriteAside(const Aside& aside, ZXMLItem& element) {
  for (const Aside::Setting& stored : aside.settings_) {
    const ListedSet& listing = *aside.listing_;
    const Listed& entry = listing.entries[stored.listedAt];
    ZXMLItem* setting = element.AddSubItem(kSetting);
    setting->SetAttribute(kIdKey, ZVariant(listing.Id(entry)));
    setting->SetAttribute(kParameterKey, ZVariant(listing.Key(entry)));
    ZXMLItem value;
    ReadStoredForm(aside.bytes_.data() + stored.bytesAt, stored.byteCount, aside.text_, value);
    // Its own value is no part of the stored form, as in Store.
    value.Value().Clear();
    setting->AddSubItem(kValue)->TakeContents(value);
  }
}

std::unique_ptr<ZRackSettings::Reading> ZRackSettings::Read(ZAudioPluginBase& plugin,
                                                            const Exclusion& excluded,
                                                            const ZXMLItem* element) const {
  const std::vector<Listed>& listing = Listing(plugin, excluded);
  auto reading = std::make_unique<Reading>();
  reading->element = element;
  reading->generation = listingGeneration_;
  reading->listing = listed_;
  std::vector<Reading::Stored>& stored = reading->stored;
  std::vector<size_t>& own = reading->own;
  own.assign(listing.size(), kUnlisted);
  if (element != nullptr) stored.reserve(static_cast<size_t>(element->SubItemCount()));
  // A listed setting's own by its place in the listing, an unlisted one by its identity.
  std::unordered_map<std::string, size_t> unlisted;
  size_t next = 0;
  for (const ZXMLItem* setting = element != nullptr ? element->FirstSubItem() : nullptr;
       setting != nullptr; setting = setting->NextSibling()) {
    FetchNextRackSetting(*setting);
    if (!setting->IsNamed(kSetting)) continue;
    ZXMLItem* value = RackValueOf(*setting);
    // A state saved here holds its settings in listing order: most need no look-up, nor a copy
    // of their texts.
    if (value != nullptr && next < listing.size() && listing[next].idLength > 0 &&
        RackIdentityIs(*setting,
                       RackListedText(listed_->IdText(listing[next]), listing[next].ascii).Ref(),
                       RackListedText(listed_->KeyText(listing[next]), listing[next].ascii).Ref())) {
      size_t& place = own[next];
      if (place == kUnlisted) {
        place = stored.size();
        stored.push_back({next, 0, value, false});
      } else {
        stored[place] = {next, 0, value, false};
      }
      ++next;
      continue;
    }
    ZString id = setting->GetAttributeText(kIdKey, ZString());
    if (value == nullptr || id.Length() == 0) Refuse("Incorrect rack settings.");
    ZString key = setting->GetAttributeText(kParameterKey, ZString());
    size_t* place = nullptr;
    if (next < listing.size() &&
        detail::SameText(RackListedText(listed_->IdText(listing[next]), listing[next].ascii).Ref(),
                         id.Ref()) &&
        detail::SameText(RackListedText(listed_->KeyText(listing[next]), listing[next].ascii).Ref(),
                         key.Ref())) {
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
    const Reading::Stored named{kUnlisted, reading->named.size(), value, false};
    reading->named.push_back({std::move(id), std::move(key)});
    if (*place == kUnlisted) {
      *place = stored.size();
      stored.push_back(named);
    } else {
      stored[*place] = named;
    }
  }
  return reading;
}

bool ZRackSettings::Reading::HoldsPlainValues() const {
  return std::all_of(stored.begin(), stored.end(),
                     [](const Stored& setting) { return setting.value->SubItemCount() == 0; });
}

ZString ZRackSettings::Reading::IdOf(const Stored& setting) const {
  return setting.listedAt != kUnlisted ? listing->Id(listing->entries[setting.listedAt])
                                       : named[setting.namedAt].id;
}

ZString ZRackSettings::Reading::KeyOf(const Stored& setting) const {
  return setting.listedAt != kUnlisted ? listing->Key(listing->entries[setting.listedAt])
                                       : named[setting.namedAt].key;
}

std::vector<ZString> ZRackSettings::Load(ZAudioPluginBase& plugin, const Exclusion& excluded,
                                         const ZXMLItem* element, std::unique_ptr<Reading> ahead,
                                         const OwnerExclusion& untouched) const {
  const std::vector<Listed>& listing = Listing(plugin, excluded);
  if (ahead == nullptr || ahead->element != element || ahead->generation != listingGeneration_)
    ahead = Read(plugin, excluded, element);
  std::vector<Reading::Stored>& stored = ahead->stored;
  std::vector<size_t>& own = ahead->own;
  const auto targets = ListedModulatorTargets();
  // Each stored setting's parameter and position once its own apply is done, for those stored
  // as a number alone: nothing else changes the form, so the second pass need not read it again.
  std::vector<std::pair<const ZParameter*, double>> ownApplied(stored.size(), {nullptr, 0.0});
  ZXMLItem scratch(kValue);
  // Most built-in forms are a position standing in: read without a parse.
  const RackPositionForm position;
  RackOwnerRuns left(untouched);
  for (size_t i = 0; i < listing.size(); ++i) {
    if (i + kRackFetchAhead < packed_.size())
      FetchRackParameter(packed_[i + kRackFetchAhead].parameter);
    const Packed& entry = packed_[i];
    if (!targets.empty() && targets.count(entry.parameter) != 0) continue;
    if (left.Excludes(*entry.parameter)) continue;
    if (own[i] != kUnlisted) {
      ZXMLItem& value = *stored[own[i]].value;
      Apply(*entry.parameter, value);
      stored[own[i]].applied = true;
      if (IsValueOnly(value))
        ownApplied[own[i]] = {entry.parameter, entry.parameter->GetNormalized()};
    } else if (entry.baseline != nullptr) {
      // The built-in value back from its stored form; scratch serves every setting.
      const uint8_t* form = baselineBytes_.data() + entry.bytesAt;
      double at = 0.0;
      if (!baselineText_ && position.Holds(form, entry.byteCount, at)) {
        ApplyPosition(*entry.parameter, at);
        continue;
      }
      ReadStoredForm(form, entry.byteCount, baselineText_, scratch);
      Apply(*entry.parameter, scratch);
    }
  }
  // Once more for the stored ones: a setting may reset those it governs (a modulator's type
  // its envelope), and the list may have gained entries for them, or a modulator switched off
  // may have let go of its targets.
  const uint64_t generation = listingGeneration_;
  const std::vector<Listed>& relisted = Listing(plugin, excluded);
  const auto settled = ListedModulatorTargets();
  if (listingGeneration_ != generation) {
    std::vector<size_t> placed(relisted.size(), kUnlisted);
    for (size_t k = 0; k < stored.size(); ++k) {
      const size_t at = ListedAt(IdentityOf(ahead->IdOf(stored[k]), ahead->KeyOf(stored[k])));
      if (at < placed.size()) placed[at] = k;
    }
    own.swap(placed);
  }
  for (size_t i = 0; i < relisted.size(); ++i) {
    const Listed& entry = relisted[i];
    if (own[i] == kUnlisted || settled.count(entry.parameter) != 0) continue;
    if (left.Excludes(*entry.parameter)) continue;
    // Applied again, an unmoved number would change nothing.
    const std::pair<const ZParameter*, double>& applied = ownApplied[own[i]];
    if (applied.first == entry.parameter && entry.parameter->GetNormalized() == applied.second)
      continue;
    Apply(*entry.parameter, *stored[own[i]].value);
    stored[own[i]].applied = true;
  }
  std::vector<ZString> unknown;
  for (const Reading::Stored& setting : stored)
    if (!setting.applied) unknown.push_back(ahead->IdOf(setting));
  return unknown;
}
