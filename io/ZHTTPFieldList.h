#pragma once
// ZHTTPFieldList: named values of an HTTP exchange (form fields, request and reply header
// fields), held as attribute nodes of the document model by pointer. The list owns its nodes;
// they come from and go back to the node pool.
//
// Look-up is by key order (ZXMLKey: hash as an unsigned number first, then the name without
// regard to ASCII case or accents) after Sort; names that differ only in case are one key.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

class ZHTTPFieldList {
 public:
  ZHTTPFieldList() = default;
  ZHTTPFieldList(const ZHTTPFieldList&) = delete;
  ZHTTPFieldList& operator=(const ZHTTPFieldList&) = delete;
  ~ZHTTPFieldList() { Clear(false, true); }

  // Appends a node holding copies of name (as a key) and value.
  void Append(const ZString& name, const ZVariant& value);
  // Unless keepNodes is set, every node goes back to the pool; with freeArray set the pointer
  // storage is freed too. The list is empty afterwards.
  void Clear(bool keepNodes, bool freeArray) noexcept;

  // Stable sort in key order: fields of equal keys keep the order they were appended in.
  void Sort();
  // The index of a field whose key equals the name's key between first and last (inclusive) of a
  // sorted list, -1 when there is none. Of several equal keys the last one appended is found, so
  // that a later value of a field overrides an earlier one.
  int32_t Find(int32_t first, int32_t last, const ZXMLKey& name) const noexcept;

  int32_t Count() const noexcept { return static_cast<int32_t>(nodes_.size()); }
  const ZXMLAttributeNode& operator[](int32_t index) const noexcept {
    return *nodes_[static_cast<size_t>(index)];
  }

  // Key order: negative, 0 or positive.
  static int32_t CompareKeys(const ZXMLKey& a, const ZXMLKey& b) noexcept;

 private:
  std::vector<ZXMLAttributeNode*> nodes_;
};
