#pragma once
// ZSpecialIntValue: an integer value with one number shown as a word ("Off" for a quantization
// of 1): the value's text and its list item for that number give the word, every other number
// its usual text.
//
// Threads: as ZIntValue.

#include <cstdint>

#include "core/ZString.h"
#include "values/ZNumericValue.h"

class ZSpecialIntValue : public ZIntValue {
 public:
  // Binds the storage and clamps it into [min, max] (marking the value changed when it had to).
  ZSpecialIntValue(const ZValueRef<int32_t>& ref, int32_t special, const ZString& text,
                   int32_t min, int32_t max)
      : ZIntValue(ref, min, max), special_(special), text_(text) {}

  int32_t GetSpecialValue() const noexcept { return special_; }
  const ZString& GetSpecialText() const noexcept { return text_; }

 protected:
  ZString FormatValue(int32_t value) const override {
    return value == special_ ? text_ : ZIntValue::FormatValue(value);
  }

 private:
  int32_t special_;
  ZString text_;
};
