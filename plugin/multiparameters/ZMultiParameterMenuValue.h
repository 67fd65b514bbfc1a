#pragma once
// The list value of a multiparameter's menu and its entries. The value is the multiparameter's
// selection record: UpdateControls moves its index to the multiparameter's value, and an entry
// the user chose goes back through ZMultiParameter::OnSelectorChanged.
//
// Threads: [GUI thread] everything.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/ZString.h"
#include "plugin/multiparameters/ZMultiParameterControls.h"
#include "values/ZCaption.h"
#include "values/ZCaptionChoiceValue.h"

// One entry: a step's value text or a bank's name; markup: the text is rich-text markup, which
// the editor's controls show parsed.
class ZMultiParameterSelectorItem : public ZSelectorItem {
 public:
  ZMultiParameterSelectorItem(ZString entryText, bool isMarkup)
      : text(std::move(entryText)), markup(isMarkup) {}
  ZString text;
  bool markup = false;
};

class ZMultiParameterMenuValue : public ZCaptionChoiceValue, public ZSelectionRecord {
 public:
  // items: ZMultiParameterSelectorItem entries, each caption its plain text; selected and
  // defaultIndex within them.
  ZMultiParameterMenuValue(const std::vector<std::unique_ptr<ZSelectorItem>>& items,
                           int32_t selected, int32_t defaultIndex);

  // The record's index into the list value.
  void Update() override;
  // The list value's index into the record, after the user chose an entry.
  void TakeChosenIndex() { selected_ = GetIndex(); }

 private:
  int32_t selected_ = 0;
};
