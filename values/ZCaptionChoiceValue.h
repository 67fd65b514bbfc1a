#pragma once
// ZCaptionChoiceValue: a choice value whose entries are shared captions instead of built-in
// names (the macro controls build their lists this way). Texts are the captions' texts, found
// again ignoring case; the caption operations hand out references to the entries themselves.

#include <cstdint>
#include <vector>

#include "values/ZCaption.h"
#include "values/ZChoiceValue.h"

class ZCaptionChoiceValue : public ZChoiceValue {
 public:
  explicit ZCaptionChoiceValue(const ZValueRef<int32_t>& ref) : ZChoiceValue(ref, 0, nullptr) {}

  // The entries; the entry count follows them.
  void SetCaptions(std::vector<ZCaptionRef> captions);
  const std::vector<ZCaptionRef>& GetCaptions() const noexcept { return captions_; }

  ZString GetEntryName(int32_t index) const override;
  // The caption at the current index; a new empty caption when there are no entries.
  ZCaptionRef GetDisplayCaption() const;
  // The caption at rint(N n - 0.5), limited to the entries.
  ZCaptionRef NormalizedToCaption(double n) const;
  // The caption at index, which the caller keeps within 0 ... N - 1.
  ZCaptionRef StepToCaption(int32_t index) const {
    return captions_[static_cast<size_t>(index)];
  }

 protected:
  int32_t FindEntry(const ZString& text) const override;

 private:
  std::vector<ZCaptionRef> captions_;
};
