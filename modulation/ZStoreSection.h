#pragma once
// The child context of a named sub-element: made when storing; when loading, the sub-element as
// the document has it, or an empty stand-in, so that the document read is never changed.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

class ZStoreSection {
 public:
  ZStoreSection(const ZStoreContext& parent, const char* name) {
    const ZString key = ZString::FromCString(name);
    ZXMLItem* item =
        parent.IsStoring() ? parent.item->GetOrAddSubItem(key) : parent.item->FindSubItem(key);
    context_ =
        ZStoreContext{static_cast<uint8_t>(parent.flags & 0x03), item != nullptr ? item : &empty_};
  }
  ZStoreSection(const ZStoreSection&) = delete;
  ZStoreSection& operator=(const ZStoreSection&) = delete;

  const ZStoreContext& operator*() const { return context_; }
  const ZStoreContext* operator->() const { return &context_; }
  // Whether the document holds the sub-element (always when storing).
  bool Exists() const noexcept { return context_.item != &empty_; }

 private:
  ZXMLItem empty_;
  ZStoreContext context_{};
};
