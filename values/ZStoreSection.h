#pragma once
// The child context of a named sub-element, for one pass of a store routine. Storing, the
// sub-element is found or added; loading, it is the one the document has or, without one, an
// empty stand-in that carries the document's marks. So a load reads a missing section as an
// empty one and never adds to, or takes from, the document it reads.

#include <cstdint>

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

class ZStoreSection {
 public:
  ZStoreSection(const ZStoreContext& parent, const ZString& name);
  ZStoreSection(const ZStoreContext& parent, const char* name)
      : ZStoreSection(parent, ZString::FromCString(name)) {}
  ZStoreSection(const ZStoreSection&) = delete;
  ZStoreSection& operator=(const ZStoreSection&) = delete;

  const ZStoreContext& operator*() const { return context_; }
  const ZStoreContext* operator->() const { return &context_; }
  // Whether the document holds the sub-element (always when storing).
  bool Exists() const noexcept { return context_.item != &standIn_; }
  // Storing: takes the sub-element out of the document again when the pass left it bare.
  void RemoveIfBare() noexcept;

 private:
  ZXMLItem* parent_;
  ZXMLItem standIn_;
  ZStoreContext context_{};
};
