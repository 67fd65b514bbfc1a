#pragma once

#include "core/ZObjectPool.h"

class ZXMLItem;
struct ZXMLAttributeNode;

namespace detail {

// Batches on the item and node pools for one thread's pass over a whole tree: a parse takes its
// slots through them and a teardown gives them back, one lock per pool each way instead of one
// per item and node. A pass inside another shares the outer one's lists.
class ZXMLPoolBatches {
 public:
  ZXMLPoolBatches() noexcept;
  ZXMLPoolBatches(const ZXMLPoolBatches&) = delete;
  ZXMLPoolBatches& operator=(const ZXMLPoolBatches&) = delete;

  void* AllocateNode() { return nodes_.Allocate(); }
  void* AllocateItem() { return items_.Allocate(); }
  // A destroyed node or item back to its pool.
  void ReleaseNode(ZXMLAttributeNode* node) noexcept { nodes_.Add(node); }
  void ReleaseItem(ZXMLItem* item) noexcept { items_.Add(item); }

 private:
  // Nodes go back before items, as the pools' single releases left them.
  ZFixedPool::Batch items_;
  ZFixedPool::Batch nodes_;
};

}  // namespace detail
