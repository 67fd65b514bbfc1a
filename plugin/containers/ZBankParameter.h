#pragma once
// ZBankParameter: a module's "Bank" selector. The value is the zero-based bank index; hosts and
// the editor see it one-based ("1" for the value 0, typing "3" selects the value 2).

#include <cstdint>

#include "core/ZString.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZBankParameter : public ZIntParameter {
 public:
  // Value 0, range 0 to 1.
  ZBankParameter();

  // The value plus 1, or the format text with the value plus 1 as {0} when one is set.
  ZString GetValueText() const override;
  ZString NormalizedToText(double normalized) const override;
  // A decimal number (optional "-", digits up to the first other unit) minus 1; a text that
  // starts with no digit is not taken.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

  // Shown instead of the plain number when not empty.
  ZString FormatText;

 private:
  ZString BankText(int32_t value) const;
};
