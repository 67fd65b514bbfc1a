#include "plugin/containers/ZAudioPluginModuleHost.h"

#include <climits>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/containers/ZModuleRecord.h"

namespace {

thread_local int32_t tRackBlockDepth = 0;

}  // namespace

ZAudioPluginModuleHost::ZAudioPluginModuleHost(const ZPluginCreationContext& context)
    : ZAudioPluginWithFX(context) {}

ZAudioPluginModuleHost::~ZAudioPluginModuleHost() {
  ImportAliases.Clear(true);
  Aliases.Clear(true);
  ModuleTypes.clear();
}

const ZModuleTypeEntry& ZAudioPluginModuleHost::AddModuleType(
    std::unique_ptr<ZModuleTypeEntry> entry) {
  ModuleTypes.push_back(std::move(entry));
  return *ModuleTypes.back();
}

const ZModuleTypeEntry* ZAudioPluginModuleHost::FindModuleType(const ZString& name) const {
  for (const std::unique_ptr<ZModuleTypeEntry>& entry : ModuleTypes)
    if (SameText(entry->TypeName, name)) return entry.get();
  for (const std::unique_ptr<ZModuleTypeEntry>& entry : ModuleTypes)
    if (SameText(entry->ShortName, name) || SameText(entry->DefaultInstanceName, name))
      return entry.get();
  return nullptr;
}

const ZModuleTypeEntry* ZAudioPluginModuleHost::FindModuleTypeOrAlias(const ZString& name) {
  if (const ZModuleTypeEntry* entry = FindModuleType(name)) return entry;
  ZString current = name;
  // Why the bound: an alias cycle that does not pass through name would go on for ever.
  for (size_t step = 0; step < ModuleTypes.size(); ++step) {
    const ZString* alias = Aliases.Find(current);
    if (alias == nullptr || SameText(*alias, name)) return nullptr;
    if (const ZModuleTypeEntry* entry = FindModuleType(*alias)) return entry;
    current = *alias;
  }
  return nullptr;
}

int32_t ZAudioPluginModuleHost::GetModuleCount() const {
  return static_cast<int32_t>(Modules.size());
}

ZModuleRecord* ZAudioPluginModuleHost::GetModule(int32_t index) const {
  return &RecordAt(index);
}

ZModuleRecord& ZAudioPluginModuleHost::RecordAt(int32_t index) const {
  // A module host's containers put nothing but module records into the list.
  return static_cast<ZModuleRecord&>(*Modules[static_cast<size_t>(index)]);
}

bool ZAudioPluginModuleHost::AcceptsNote(int32_t, const ZMIDINoteEvent&) const { return true; }

ZPluginCreationContext ZAudioPluginModuleHost::GetCreationContext() const {
  return ZPluginCreationContext{ZAudioPlugin::GetModule(), GetCreationName(),
                                GetSecondCreationName()};
}

void ZAudioPluginModuleHost::ProcessOversampled(float** inputs, float** outputs, int32_t count,
                                                const ZTransportInfo& info) {
  struct Depth {
    Depth() { ++tRackBlockDepth; }
    ~Depth() { --tRackBlockDepth; }
  } depth;
  ZAudioPluginWithFX::ProcessOversampled(inputs, outputs, count, info);
}

bool ZAudioPluginModuleHost::InsideRackBlock() noexcept { return tRackBlockDepth > 0; }

ZString ZAudioPluginModuleHost::MakeUniqueModuleId(const ZString& base) const {
  for (int64_t n = 1;; ++n) {
    ZString candidate = base;
    candidate.Append(u' ');
    candidate.Append(ZString::FromInteger(n, 10, 0, u' '));
    bool taken = false;
    for (int32_t i = 0; i < static_cast<int32_t>(Modules.size()) && !taken; ++i)
      taken = RecordAt(i).Id.CompareNoCase(0, candidate, 0, INT_MAX) == 0;
    if (!taken) return candidate;
  }
}

void ZAudioPluginModuleHost::MakeIdsUnique() {
  for (size_t j = 0; j + 1 < Modules.size(); ++j) {
    for (size_t k = j + 1; k < Modules.size(); ++k) {
      ZModuleRecord& later = RecordAt(static_cast<int32_t>(k));
      if (!SameText(later.Id, RecordAt(static_cast<int32_t>(j)).Id)) continue;
      later.Id = MakeUniqueModuleId(later.TypeEntry->DefaultInstanceName);
    }
  }
}

bool ZAudioPluginModuleHost::SameText(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, INT_MAX) == 0;
}

const ZModuleTypeEntry* ZAudioPluginModuleHost::FindStoredModuleType(const ZXMLItem& element) {
  const ZString name = element.GetRequiredAttribute(ZXMLKey("Name")).ToString();
  const ZModuleTypeEntry* type = FindModuleTypeOrAlias(name);
  if (type == nullptr) {
    ZString message("Module not found: ");
    message.Append(name);
    AddLoadMessage(message, GetDisplayName());
  }
  return type;
}

void ZAudioPluginModuleHost::LoadModuleSet(const std::function<void()>& load,
                                           const std::function<void()>& clear,
                                           const std::function<void()>& then) {
  ZPluginEvent self{nullptr, this, nullptr};
  OnModulesChanging.ExecuteImmediately(&self);
  bool failed = false;
  ZString failure;
  ZString failureContext;
  try {
    load();
  } catch (const ZException& error) {
    failed = true;
    failure = error.GetMessage();
    failureContext = error.GetContext();
    clear();
  }
  MakeIdsUnique();
  OnModulesChanged.ExecuteImmediately(&self);
  then();
  if (failed) AddLoadMessage(failure, failureContext);
}
