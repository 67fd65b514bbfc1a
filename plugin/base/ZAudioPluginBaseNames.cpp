// The plug-in base's exact name lookup, the resolution of stored parameter names and what the
// MIDI mapping records ask of the plug-in.

#include <string_view>
#include <vector>

#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZHostParameterEntry.h"

int32_t ZAudioPluginBase::FindParameterExact(const ZString& name) {
  if (!nameIndex_.IsBuilt()) {
    std::vector<const char*> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) names.push_back(entry->GetHostName());
    nameIndex_.Build(names);
  }
  const ZByteBuffer bytes = name.ToBytes(false);
  return nameIndex_.Find(
      std::string_view(reinterpret_cast<const char*>(bytes.data), static_cast<size_t>(bytes.size)),
      [this](int32_t position) { return entries_[static_cast<size_t>(position)]->GetHostName(); });
}

ZString ZAudioPluginBase::GetParameterName(int32_t index) const {
  if (index < 0 || index >= GetParameterEntryCount()) return {};
  return ZString::FromCString(entries_[static_cast<size_t>(index)]->GetHostName());
}

ZParameter* ZAudioPluginBase::GetHostEntryParameter(int32_t index) const {
  if (index < 0 || index >= GetParameterEntryCount()) return nullptr;
  return entries_[static_cast<size_t>(index)]->GetParameter();
}

int32_t ZAudioPluginBase::ResolveParameterName(ZString name, ZString* resolved) {
  // While rebuilds are deferred (a state load under way) the list is empty or stale: a search
  // there would warn about every name and could replace a stored name by a similar one for
  // good. Only an exact name is taken; the deferred rebuild resolves every link.
  if ((GetStateFlags() & kStateRebuildDeferred) != 0) return FindParameterExact(name);
  return nameResolver_.Resolve(*this, std::move(name), resolved, *replacementLog_);
}

void ZAudioPluginBase::MoveParameterFromMIDI(int32_t index, double value) {
  SetParameterFromMIDI(index, value);
}

void ZAudioPluginBase::ReportParameterEdit(int32_t index, double value) {
  OnParameterEdited(index, value);
}

void ZAudioPluginBase::QueueMIDIMessage(int32_t offset, const uint8_t* message) {
  ScheduleMIDIEvent(offset, static_cast<uint32_t>(message[0]) |
                                static_cast<uint32_t>(message[1]) << 8 |
                                static_cast<uint32_t>(message[2]) << 16 |
                                static_cast<uint32_t>(message[3]) << 24);
}

void ZAudioPluginBase::AddMappingParameter(ZParameter& parameter, const ZString& prefix,
                                           int32_t version) {
  AddVersionedParameter(&parameter, prefix, version, 0, true);
}
