#pragma once
// ZLinkedValue: a value that carries a link to a target parameter (controller mappings,
// parameter links) and shows and reads its positions in the target's units. Without a target it
// falls back to percent.

#include <atomic>
#include <cstdint>

#include "core/ZLockable.h"
#include "plugin/parameters/ZNumberParameter.h"
#include "values/ZNumericValue.h"

class ZParameterBase;

class ZLinkedValue : public ZNumericValue {
 public:
  using ZNumericValue::ZNumericValue;

  // The lock that keeps the link stable while the value reads it; none when null.
  virtual ZLockable* GetLinkLock() const = 0;
  // The linked parameter; none when null.
  virtual ZParameterBase* GetLinkTarget() const = 0;

  // Why the guard: a target that displays through its own link would recurse, and a second
  // thread asking at the same moment gets an empty text (position 0) instead of blocking.
  ZString NormalizedToDisplayText(double n) const override;
  bool ReadDisplayText(const ZString& text, double& normalized) const override;
  // The panel the unit word of the shown text asks for: a link shows its target's units.
  void PrepareTextEditor(ZValueEntryDialog& dialog) override {
    detail::AddPanelForUnitWord(dialog, ValueToDisplayText());
  }

 private:
  mutable std::atomic<int32_t> busy_{0};
};

// The parameter over a linked value: it shows and reads the text of the parameter it is linked
// to. LinkedValue is the owner's concrete link-carrying value.
template <class LinkedValue>
class ZLinkedValueParameter : public ZNumberParameterT<LinkedValue> {
 public:
  using ZNumberParameterT<LinkedValue>::ZNumberParameterT;
};
