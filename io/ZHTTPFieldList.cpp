#include "io/ZHTTPFieldList.h"

#include "core/ZMergeSort.h"

void ZHTTPFieldList::Append(const ZString& name, const ZVariant& value) {
  nodes_.push_back(ZXMLAttributeNode::Create(ZXMLKey(name), value));
}

void ZHTTPFieldList::Clear(bool keepNodes, bool freeArray) noexcept {
  if (!keepNodes)
    for (ZXMLAttributeNode* node : nodes_) ZXMLAttributeNode::Destroy(node);
  nodes_.clear();
  if (freeArray) nodes_.shrink_to_fit();
}

int32_t ZHTTPFieldList::CompareKeys(const ZXMLKey& a, const ZXMLKey& b) noexcept {
  // The hashes as unsigned numbers, not their wrapping difference: only that is a total order.
  if (a.GetHash() != b.GetHash()) return a.GetHash() < b.GetHash() ? -1 : 1;
  return detail::CompareNamesFolded(a.GetName().Ref(), b.GetName().Ref());
}

void ZHTTPFieldList::Sort() {
  ZMergeSort(nodes_.data(), Count(), [](const ZXMLAttributeNode* left, const ZXMLAttributeNode* right) {
    return CompareKeys(right->key, left->key) < 0;
  });
}

int32_t ZHTTPFieldList::Find(int32_t first, int32_t last, const ZXMLKey& name) const noexcept {
  if (first < 0) first = 0;
  if (last >= Count()) last = Count() - 1;
  int32_t found = -1;
  while (first <= last) {
    const int32_t middle = first + (last - first) / 2;
    const int32_t order = CompareKeys((*this)[middle].key, name);
    if (order > 0) {
      last = middle - 1;
    } else {
      if (order == 0) found = middle;
      first = middle + 1;
    }
  }
  return found;
}
