#pragma once
// The named sub-element that one pass of a store routine works in. Storing, it is found or
// added; loading, it is the element found or, without one, an empty stand-in that carries the
// document's marks. So a load reads a missing section as an empty one and never adds to, or
// takes from, the document it reads.

#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

class ZStoreSection {
 public:
  ZStoreSection(const ZStoreContext& context, const ZString& name);
  ZStoreSection(const ZStoreSection&) = delete;
  ZStoreSection& operator=(const ZStoreSection&) = delete;

  // The pass's context inside the section.
  ZStoreContext Context() noexcept { return ZStoreContext{flags_, element_}; }
  // Storing: takes the section out of the document again when the pass left it bare.
  void RemoveIfBare() noexcept;

 private:
  ZXMLItem* parent_;
  uint8_t flags_;
  ZXMLItem standIn_;
  ZXMLItem* element_;
};
