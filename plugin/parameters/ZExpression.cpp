#include "plugin/parameters/ZExpression.h"

#include <limits>

#include "core/ZException.h"
#include "values/ZValueTextReaders.h"

int32_t ZExpression::AddVariable(const ZString& name, double value) {
  names_.push_back(name);
  entries_.push_back({value, nullptr});
  return GetCount() - 1;
}

int32_t ZExpression::BindVariable(const ZString& name, const double* source) {
  names_.push_back(name);
  entries_.push_back({0.0, source});
  return GetCount() - 1;
}

int32_t ZExpression::FindVariable(const ZString& name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    const ZString& own = names_[i];
    if (own.Length() == name.Length() && own.CompareNoCase(0, name, 0, own.Length()) == 0) return i;
  }
  return -1;
}

void ZExpression::Clear() noexcept {
  entries_.clear();
  names_.clear();
}

double ZExpression::EvaluateTypedText(const ZString& text) {
  const ZExpression none;
  double plain = 0.0;
  try {
    int32_t unknownNames = 0;
    const std::unique_ptr<ZExpressionNode> root = Parse(text, none, &unknownNames);
    if (unknownNames == 0) return root->Evaluate(none);
  } catch (const ZException&) {
    if (ReadPlainNumber(text, plain)) return plain;
  }
  return std::numeric_limits<double>::quiet_NaN();
}
