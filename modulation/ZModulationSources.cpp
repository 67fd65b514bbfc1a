#include "modulation/ZModulationSources.h"

#include <algorithm>

#include "modulation/ZModulationVoice.h"
#include "plugin/parameters/ZModulationContext.h"

namespace {

// What a source contributes where it has no block: nothing.
const float kSilentSourceBlock[ZModulationVoice::kSourceBlockLength] = {};

}  // namespace

ZModulationVoice* ZModulationSources::VoiceOf(ZModulationContext* context) {
  return context != nullptr ? context->Voice : nullptr;
}

void ZModulationSources::Add(ZModulationSource* source) {
  names_.emplace(source->GetName().ToUtf8(), GetCount());
  sources_.push_back(source);
}

int32_t ZModulationSources::FindSource(const ZString& name) const {
  const auto found = names_.find(name.ToUtf8());
  return found != names_.end() ? found->second : -1;
}

ZString ZModulationSources::GetSourceName(int32_t index) const {
  return index >= 0 && index < GetCount() ? sources_[Checked(index)]->GetName() : ZString();
}

bool ZModulationSources::IsSourceConstant(int32_t index) const {
  return sources_[Checked(index)]->IsConstant();
}

bool ZModulationSources::IsConstantFor(ZModulationContext* context, int32_t index,
                                       int32_t count) {
  ZModulationVoice* voice = VoiceOf(context);
  if (voice == nullptr || index >= voice->GetSourceCount()) return true;
  ZModulationVoice::SourceRecord& record = voice->GetSource(index);
  return sources_[Checked(index)]->IsConstantFor(*voice, record.HasData ? record.Data : nullptr,
                                                 count);
}

double ZModulationSources::GetValue(ZModulationContext* context, const ZParameter* target,
                                    int32_t index, int32_t count) {
  ZModulationVoice* voice = VoiceOf(context);
  if (voice == nullptr || index >= voice->GetSourceCount()) return 0.0;
  ZModulationVoice::SourceRecord& record = voice->GetSource(index);
  return sources_[Checked(index)]->Value(*voice, record.HasData ? record.Data : nullptr, target,
                                         count);
}

const float* ZModulationSources::GetSourceBlock(ZModulationContext* context,
                                                const ZParameter* target, int32_t index,
                                                int32_t count) {
  ZModulationVoice* voice = VoiceOf(context);
  if (voice == nullptr || index >= voice->GetSourceCount()) return kSilentSourceBlock;
  ZModulationVoice::SourceRecord& record = voice->GetSource(index);
  ZModulationSource& source = *sources_[Checked(index)];
  const int32_t n = std::min(count, ZModulationVoice::kSourceBlockLength);
  if (!record.Active) {
    record.Rendered = n;
    std::fill(record.Block.get(), record.Block.get() + n, 0.0f);
    return record.Block.get();
  }
  if (record.Rendered != 0 && !source.NeedsRender()) return record.Block.get();
  record.Rendered = n;
  source.RenderBlock(*voice, record.HasData ? record.Data : nullptr, target, record.Block.get(),
                     n);
  return record.Block.get();
}
