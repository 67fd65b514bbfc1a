#include "dsp/blocks/ZDelayLineList.h"

#include "platform/ipp/IppVector.h"

void ZDelayLineList::Resize(int32_t count, bool truncate) {
  if (count < 0) count = 0;
  if (count < GetCount()) {
    if (truncate) lines_.resize(static_cast<size_t>(count));
    return;
  }
  while (GetCount() < count) lines_.push_back(std::make_unique<ZDelayLine>());
}

bool ZDelayLineList::SetLength(int32_t samples) {
  bool changed = false;
  for (auto& line : lines_) changed |= line->SetLength(samples);
  return changed;
}

void ZDelayLineList::Process(int32_t index, const float* in, float* out, int32_t count) {
  if (lines_.empty()) {
    if (in != out) ipp::Copy(in, out, count);
    return;
  }
  lines_[static_cast<size_t>(index)]->Process(in, out, count);
}
