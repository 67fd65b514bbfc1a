#pragma once

// Formulas over named variables: a text is parsed once into a tree (ZExpressionNode) that is
// evaluated as often as needed against this table, whose values may change in between.
//
// Language: numbers («1.5», «2e+3»; an exponent needs its sign), the constants pi, e, ln2 and
// sqrt2, the table's variables, parentheses, the operators and functions of
// ZExpressionOperators, and «c?a:b». Names ignore case; unknown names read as 0.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "plugin/parameters/ZExpressionNode.h"

class ZExpression {
 public:
  // Limits on typed-in text: the tree is walked recursively, so neither its size nor its nesting
  // may reach the stack's depth.
  static constexpr int32_t kMaxLength = 4096;
  static constexpr int32_t kMaxNesting = 128;

  // An own-value variable; returns its index. Its value is changed through Value(index).
  int32_t AddVariable(const ZString& name, double value);
  // A variable that reads the outside double, which must outlive every evaluation.
  int32_t BindVariable(const ZString& name, const double* source);
  double& Value(int32_t index) { return entries_[index].value; }
  // The current value of the entry.
  double Read(int32_t index) const noexcept {
    const Entry& entry = entries_[index];
    return entry.source != nullptr ? *entry.source : entry.value;
  }
  int32_t GetCount() const noexcept { return static_cast<int32_t>(names_.size()); }
  // The first entry whose name equals the text (case and accents ignored), or -1.
  int32_t FindVariable(const ZString& name) const;
  void Clear() noexcept;

  // The tree of the formula, white space ignored. Throws ZException on a malformed formula; the
  // table is left unchanged and must outlive every evaluation of the tree.
  static std::unique_ptr<ZExpressionNode> Parse(ZString text, const ZExpression& table);
  // The same, counting the names that mean nothing (each read as 0).
  static std::unique_ptr<ZExpressionNode> Parse(ZString text, const ZExpression& table,
                                                int32_t* unknownNames);

  // A typed-in number: the formula's value without variables, or, when the text is no formula
  // («12 ms»), the plain number it spells. NaN for a text with a word that means nothing
  // ("loud" is no number, though a formula reads it as 0) or without a number.
  static double EvaluateTypedText(const ZString& text);

 private:
  struct Entry {
    double value;
    const double* source;  // null for an own-value entry
  };
  std::vector<Entry> entries_;
  std::vector<ZString> names_;
};
