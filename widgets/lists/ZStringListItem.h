#pragma once
// ZStringListItem: a list row that is a plain text, with a check state that can be written
// through to a caller's bool and an object attached to it, released with the row.
//
// Threads: [main thread] everything.

#include <memory>

#include "core/ZString.h"
#include "gui/ZBoolRef.h"
#include "widgets/lists/ZListItem.h"

class ZStringListItem : public ZListItem {
 public:
  // checkedTarget: the caller's bool that follows the check state, or null for the row's own.
  explicit ZStringListItem(const ZString& text = {}, bool* checkedTarget = nullptr);

  // Stores the state and writes "checked" (non-zero) into the bool when it differs.
  void SetCheck(int32_t check) noexcept override;
  // A new caption of the text, single line and vertically centred.
  ZCaptionRef GetCaption() const override;
  ZString GetText() const override { return text; }
  // Ignoring case and accents.
  int32_t Compare(const ZListItem& other) const override { return CompareText(other.GetText()); }
  int32_t CompareText(const ZString& other) const override;

  ZBoolRef checked;
  ZString text;
  // Owned by the row.
  std::shared_ptr<void> attached;
};
