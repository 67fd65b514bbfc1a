// The host parameter list of ZAudioPluginBase: adding and naming entries, the rebuild, the
// lookups and the edit handlers of the entries.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZMillisecondClock.h"
#include "core/ZStringFormatter.h"
#include "core/ZSystemUtilities.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostEntryListeners.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZParameterClasses.h"

namespace {

constexpr std::string_view kSeparator = " - ";

bool IsListed(const ZParameter& parameter) {
  const uint8_t flags = parameter.GetFlagsA();
  return (flags & ZAudioPluginBase::kListedBit) != 0 &&
         (flags & ZAudioPluginBase::kUnlistedBit) == 0;
}

ZString Latin1(std::string_view text) {
  ZString result;
  result.Reserve(static_cast<int32_t>(text.size()));
  for (char byte : text) result.Append(static_cast<char16_t>(static_cast<uint8_t>(byte)));
  return result;
}

}  // namespace

// --- Entry handlers -----------------------------------------------------------------------

ZAudioPluginBase::Parameter::~Parameter() {
  // The listeners forget their entries under this lock when their parameter goes first.
  const ZGlobalEventGuard guard;
  if (joined_) ZHostEntryListeners::Find(*parameter_)->Leave(*this);
}

void ZAudioPluginBase::Parameter::Connect() {
  uint8_t events = ZHostEntryListeners::kEdit | ZHostEntryListeners::kValueNotify;
  if (plugin_->GetHostInterface() != nullptr) events |= ZHostEntryListeners::kAutomationRefresh;
  if (!childEntry_) events |= ZHostEntryListeners::kChangeRequest;
  listenedEvents_ = events;
  ZHostEntryListeners& listeners = ZHostEntryListeners::Of(*parameter_);
  joined_ = true;
  listeners.Join(*this);
}

void ZAudioPluginBase::Parameter::OnEdit(ZParameterEvent*) {
  plugin_->OnParameterEdited(index_, parameter_->GetNormalized());
}

void ZAudioPluginBase::Parameter::OnAutomationRefresh(ZParameterEvent*) {
  plugin_->ZAudioPluginBase::OnParameterEdited(index_, parameter_->GetNormalized());
}

void ZAudioPluginBase::Parameter::OnChangeRequest(ZParameterEvent*) {
  plugin_->ApplyChangeRequest(index_, parameter_->GetNormalized());
}

void ZAudioPluginBase::ApplyChangeRequest(int32_t index, double value) {
  // While audio runs the change is applied sample-accurately a little ahead of the playhead.
  if (std::llabs(ZGetMilliseconds() - GetLastBlockTime()) < 1025) {
    SetParameterEdited(editDelay_, index, value);
    return;
  }
  DiscardScheduledEdit(index);
  if (index >= 0 && index < GetParameterEntryCount()) {
    entries_[static_cast<size_t>(index)]->GetParameter()->Changed(value);
  }
}

void ZAudioPluginBase::OnParameterEdited(int32_t index, double value) {
  if (hostInterface_ == nullptr || loadCounter_.load() > 0) return;
  if (index < 0 || index >= GetParameterEntryCount()) return;
  Parameter& entry = *entries_[static_cast<size_t>(index)];
  if (std::fabs(value - entry.GetLastValue()) < 1e-8) return;
  if (index < GetHostParameterCount()) hostInterface_->SendAutomation(index, value);
  UndoStore(index, entry.GetLastValue());
  entry.SetLastValue(value);
}

// --- Adding entries -----------------------------------------------------------------------

void ZAudioPluginBase::AddParameter(ZParameter* parameter) { RegisterParameter(parameter); }

const char* ZAudioPluginBase::InternHostName(const ZString& prefix, const ZString& name) {
  return hostNames_.Intern(JoinWithDash(prefix, name));
}

ZAudioPluginBase::Parameter& ZAudioPluginBase::AddParameter(ZParameter* parameter, ZString prefix) {
  const char* name = InternHostName(prefix, parameter->GetName(true));
  entries_.push_back(&entryStore_.Emplace(parameter, this, name, false));
  DropLookupIndexes();
  if (parameter->GetOwner() == nullptr) parameter->SetOwner(this);
  return *entries_.back();
}

ZAudioPluginBase::Parameter& ZAudioPluginBase::AddVersionedParameter(ZParameter* parameter,
                                                                     const ZString& prefix,
                                                                     int32_t version,
                                                                     int32_t automatable,
                                                                     bool keepLater) {
  if (!keepLater || parameter->GetVersion() <= version) parameter->SetVersion(version);
  if (automatable == 0) {
    parameter->SetFlagsA(static_cast<uint8_t>(parameter->GetFlagsA() & ~kHostAutomatable));
  } else if (automatable > 0) {
    parameter->SetFlagsA(static_cast<uint8_t>(parameter->GetFlagsA() | kHostAutomatable));
  }
  return AddParameter(parameter, prefix);
}

ZAudioPluginBase::Parameter& ZAudioPluginBase::AddChildParameter(const Parameter& childEntry,
                                                                 const ZString& prefix) {
  const char* name = hostNames_.InternJoined(prefix, childEntry.GetHostName());
  entries_.push_back(&entryStore_.Emplace(childEntry.GetParameter(), this, name, true));
  DropLookupIndexes();
  return *entries_.back();
}

void ZAudioPluginBase::AddObjectListParameters(const std::vector<ZParameter*>& list,
                                               const ZString& prefix) {
  ZString outer;
  ZString current;
  for (ZParameter* parameter : list) {
    if (parameter->GetKind() == ZParameterBase::kKindPresetSelector) {
      const auto& header = static_cast<const ZPresetSelectorParameter&>(*parameter);
      const bool topLevel = (header.GetFlagsE() & kTopLevelHeader) != 0;
      if ((header.GetSwitchFlags() & kHeaderClosesGroups) != 0) {
        if (topLevel) {
          outer = ZString();
          current = ZString();
        }
      } else if (topLevel) {
        outer = header.GetName(false);
        current = outer;
      } else {
        current = JoinWithDash(outer, header.GetName(false));
      }
    }
    if (IsListed(*parameter)) AddParameter(parameter, JoinWithDash(prefix, current));
  }
}

void ZAudioPluginBase::AddProviderParameters(const std::vector<ZParameterProvider*>& providers,
                                             const ZString& prefix) {
  for (ZParameterProvider* provider : providers) {
    const size_t first = entries_.size();
    provider->AddHostParameters(*this, ZString());
    if (prefix.IsEmpty()) continue;
    for (size_t i = first; i < entries_.size(); ++i) {
      Parameter& entry = *entries_[i];
      entry.SetHostName(hostNames_.InternJoined(prefix, entry.GetHostName()));
    }
  }
}

void ZAudioPluginBase::BuildHostParameterList() {
  AddObjectListParameters(GetRegisteredParameters(), ZString());
  AddProviderParameters(providers_[1], ZString());
  AddProviderParameters(providers_[0], ZString());
}

// --- Rebuild and clear --------------------------------------------------------------------

bool ZAudioPluginBase::SetRebuildDeferred(bool deferred) {
  const uint8_t flags = GetStateFlags();
  SetStateFlags(deferred ? static_cast<uint8_t>(flags | kStateRebuildDeferred)
                         : static_cast<uint8_t>(flags & ~kStateRebuildDeferred));
  return (flags & kStateRebuildDeferred) != 0;
}

void ZAudioPluginBase::RebuildParameters(bool resolveLinks) {
  if ((GetStateFlags() & kStateRebuildDeferred) != 0 || !entries_.empty()) return;
  {
    const ZLockGuard guard(parameterListLock_, true, true);
    BuildHostParameterList();
    // Appending left up to half the room unused; the list stays this long until it is cleared.
    entries_.shrink_to_fit();
    if ((GetStateFlags() & kStateCopy) == 0) {
      // One forward pass: each automatable entry swaps with the next front position, so the
      // automatable ones keep their order of addition.
      size_t front = 0;
      for (size_t i = 0; i < entries_.size(); ++i) {
        if ((entries_[i]->GetParameter()->GetFlagsA() & kHostAutomatable) != 0) {
          std::swap(entries_[i], entries_[front++]);
        }
      }
    }
    // The reordering moved entries that a lookup during the build may have indexed.
    DropLookupIndexes();
    int32_t automatable = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      Parameter& entry = *entries_[i];
      ZParameter* parameter = entry.GetParameter();
      entry.SetIndex(static_cast<int32_t>(i));
      if (parameter->GetOwner() == this) parameter->SetHostIndex(static_cast<int32_t>(i));
      parameter->SetFlagsA(static_cast<uint8_t>(parameter->GetFlagsA() | kInHostList));
      entry.Connect();
      if ((parameter->GetFlagsA() & kHostAutomatable) != 0) ++automatable;
      entry.SetLastValue(parameter->GetNormalized());
    }
    hostParameterCount_ = automatable;
    GetAutomation().ReserveHostChanges(GetParameterEntryCount());
    if (resolveLinks) {
      ResolveParameterLinks();
      ZPluginEvent payload{nullptr, this, nullptr};
      OnParameterRebuilt.ExecuteImmediately(&payload);
    }
    for (const auto& entry : entries_) entry->GetParameter()->ApplyNow();
    // The object index is built with the list, never later by a host change on the audio thread.
    FindParameterIndexByObject(nullptr);
  }
}

void ZAudioPluginBase::ClearParameters() {
  try {
    const ZLockGuard guard(parameterListLock_, true, true);
    hostParameterCount_ = 0;
    ClearAutomationEvents();
    DropLookupIndexes();
    nameResolver_.ClearSimilarityCache(false);
    entries_.clear();
    entries_.shrink_to_fit();
    entryStore_.Clear();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::ClearParameters");
  }
}

// --- Names and lookups --------------------------------------------------------------------

ZString ZAudioPluginBase::GetHostParameterName(int32_t index, bool full) const {
  if (index < 0 || index >= GetParameterEntryCount()) return {};
  const Parameter& entry = *entries_[static_cast<size_t>(index)];
  const std::string_view text(entry.GetHostName());
  const size_t split = text.rfind(kSeparator);
  const ZParameter& parameter = *entry.GetParameter();
  if (parameter.HasHostName()) {
    ZString own;
    parameter.GetHostName(own, full);
    if (!entry.IsChildEntry() || full) return own;
    ZString path =
        Latin1(split == std::string_view::npos ? text : text.substr(0, split + kSeparator.size()));
    if (split != std::string_view::npos) path.Append(own);
    // Hosts show a child's own-named parameter with its path joined by blanks.
    ZString joined;
    for (int32_t i = 0; i < path.Length(); ++i) {
      if (i + 2 < path.Length() && path.At(i) == u' ' && path.At(i + 1) == u'-' &&
          path.At(i + 2) == u' ') {
        i += 2;
      }
      joined.Append(path.At(i));
    }
    return joined;
  }
  if (full || split == std::string_view::npos) return ZString::FromCString(entry.GetHostName());
  ZString shown = Latin1(text.substr(split + kSeparator.size()));
  shown.Append(ZString(" ("));
  shown.Append(Latin1(text.substr(0, split)));
  shown.Append(u')');
  return shown;
}

int32_t ZAudioPluginBase::FindParameterByName(const ZString& name) {
  if (name.IsEmpty()) return 0;
  const auto find = [this](const ZString& text) { return FindParameterExact(text); };
  int32_t index = find(name);
  if (index >= 0) return index;
  ZString replaced = name;
  if (ReplaceParameterName(replaced)) {
    index = find(replaced);
    if (index >= 0) return index;
  }
  ShowWarningBox(ZStringFormatter("Parameter doesn't exist! Module '{0}', parameter '{1}'")
                     .AppendString(GetFullName())
                     .AppendString(name)
                     .GetOutput());
  ZString banded("Band 1 ");
  banded.Append(name);
  return find(banded);
}

void ZAudioPluginBase::DropLookupIndexes() noexcept {
  nameIndex_.Clear();
  objectIndex_.Clear();
  listStamp_ = NewParameterListStamp();
}

uint64_t ZAudioPluginBase::NewParameterListStamp() noexcept {
  // Lists are built on several threads (one per instance); 0 is never handed out.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t ZAudioPluginBase::FindParameterIndexByObject(const ZParameter* parameter) {
  if (!objectIndex_.IsBuilt()) {
    // Indexed with the list; one that changed since is searched in place on the audio thread,
    // which never builds (host changes forwarded to a module look their entries up there).
    if (ZAudioThreadScope::OnAudioThread(GetBlockThread())) {
      const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        return entry->GetParameter() == parameter;
      });
      return found == entries_.end() ? -1 : static_cast<int32_t>(found - entries_.begin());
    }
    std::vector<const ZParameter*> parameters;
    parameters.reserve(entries_.size());
    for (const auto& entry : entries_) parameters.push_back(entry->GetParameter());
    objectIndex_.Build(parameters);
  }
  return objectIndex_.Find(parameter, [this](int32_t position) -> const ZParameter* {
    return entries_[static_cast<size_t>(position)]->GetParameter();
  });
}

ZString ZAudioPluginBase::GetFullName() const {
  const ZAudioPluginBase* parent = GetParent();
  if (parent == nullptr) return GetHostName();
  ZString name = parent->GetFullName();
  name.Append(ZString(" - "));
  name.Append(GetHostName());
  return name;
}
