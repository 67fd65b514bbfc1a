#include "plugin/containers/ZBankParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZStringFormatter.h"
#include "values/ZNumericValue.h"

ZBankParameter::ZBankParameter() : ZIntParameter(ZValueRef<int32_t>::Own(0), 0, 1) {}

ZString ZBankParameter::BankText(int32_t value) const {
  if (FormatText.IsEmpty()) return ZString::FromInteger(int64_t{value} + 1, 10, 0, u' ');
  return ZStringFormatter(FormatText).AppendInt(int64_t{value} + 1).GetOutput();
}

ZString ZBankParameter::GetValueText() const { return BankText(GetValue().Get()); }

ZString ZBankParameter::NormalizedToText(double normalized) const {
  const ZIntValue& value = GetValue();
  const double position = value.GetMin() + (value.GetMax() - value.GetMin()) * normalized;
  return BankText(static_cast<int32_t>(std::lround(position)));
}

bool ZBankParameter::ReadNormalizedText(const ZString& text, double& normalized) const {
  const int32_t first = text.Length() > 0 && text[0] == u'-' ? 1 : 0;
  if (first >= text.Length() || text[first] < u'0' || text[first] > u'9') return false;
  const ZIntValue& value = GetValue();
  const int64_t bank = detail::ReadLeadingInteger(text) - 1;
  if (value.GetMax() == value.GetMin()) {
    normalized = 0.0;
    return true;
  }
  normalized = std::clamp(static_cast<double>(bank - value.GetMin()) /
                              (static_cast<double>(value.GetMax()) - value.GetMin()),
                          0.0, 1.0);
  return true;
}
