#include "plugin/base/ZUndoList.h"

#include <algorithm>

#include "core/ZException.h"

bool ZUndoStep::HasEntry(int32_t index) const noexcept {
  if (index < 0)
    return std::any_of(entries_.begin(), entries_.end(),
                       [index](const Entry& entry) { return entry.index == index; });
  const auto word = static_cast<size_t>(index) / 64;
  return word < held_.size() && ((held_[word] >> (index % 64)) & 1u) != 0;
}

void ZUndoStep::AddEntry(int32_t index, double value) {
  if (index < 0) {
    entries_.push_back({index, value});
    return;
  }
  // The bit is set last: a failed allocation leaves the entries and the bits agreeing.
  const auto word = static_cast<size_t>(index) / 64;
  if (word >= held_.size()) held_.resize(word + 1, 0);
  entries_.push_back({index, value});
  held_[word] |= uint64_t{1} << (index % 64);
}

void ZUndoList::CheckIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count)
    throw ZException(ZString(), ZString("Index out of range."), ZException::kArgumentOutOfRange);
}

ZUndoStep& ZUndoList::At(int32_t index) const {
  CheckIndex(index, GetCount());
  return *steps_[static_cast<size_t>(index)];
}

void ZUndoList::Push(std::unique_ptr<ZUndoStep> step, bool merge, int32_t limit) {
  const int32_t count = GetCount();
  if (position_ < count)
    RemoveFrom(std::max(position_ - 1, 0));
  else if (anchorReplacement_ && redoMark_ && position_ == count && count > 0)
    RemoveAt(position_ - 1);
  redoMark_ = false;

  if (merge && !steps_.empty() && step->GetKind() == ZUndoStep::kSettings &&
      steps_.back()->GetKind() == ZUndoStep::kSettings &&
      steps_.back()->GetDocument().Compare(step->GetDocument()) == 0) {
    position_ = GetCount();
    return;
  }
  steps_.push_back(std::move(step));
  const auto excess = static_cast<ptrdiff_t>(steps_.size()) - std::max(limit, 0);
  if (excess > 0) steps_.erase(steps_.begin(), steps_.begin() + excess);
  position_ = GetCount();
}

void ZUndoList::RemoveAt(int32_t index) {
  CheckIndex(index, GetCount());
  steps_.erase(steps_.begin() + index);
  steps_.shrink_to_fit();
  position_ = std::min(position_, GetCount());
}

void ZUndoList::RemoveFrom(int32_t index) {
  CheckIndex(index, GetCount());
  steps_.erase(steps_.begin() + index, steps_.end());
  steps_.shrink_to_fit();
  position_ = std::min(position_, GetCount());
}

void ZUndoList::Clear() noexcept {
  steps_.clear();
  position_ = 0;
  redoMark_ = false;
}
