#include "io/ZXMLItem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZObjectPool.h"
#include "core/ZStringFormatter.h"
#include "io/ZXMLPoolBatches.h"

namespace {

static_assert(sizeof(ZXMLAttributeNode) <= ZNodePool::kNodeSize);
static_assert(sizeof(ZXMLItem) == 192, "three cache lines");

// Items: 1 MiB chunks of item slots, most recently freed first. Never destroyed, like the
// context's pools: the pool is made at the first start, after the module registry, so a static
// one would go before the registry's unload empties the built-in resources into it.
class ZXMLItemPool : public detail::ZFixedPool {
 public:
  ZXMLItemPool() : ZFixedPool(sizeof(ZXMLItem), 1 << 20) {}
  static ZXMLItemPool& Global() {
    static ZXMLItemPool* const pool = new ZXMLItemPool;
    return *pool;
  }
};

}  // namespace

detail::ZXMLPoolBatches::ZXMLPoolBatches() noexcept
    : items_(ZXMLItemPool::Global()), nodes_(ZNodePool::Global()) {}

namespace {

[[noreturn]] void Fail(const ZString& message) { throw ZException(ZString(), message, ZException::kGeneral); }

bool NamesEqual(const ZXMLItemName& a, const ZString& b) noexcept {
  return detail::CompareNamesFolded(a.Ref(), b.Ref()) == 0;
}

// A node with an empty value in storage from the node pool, which goes back on a failure.
ZXMLAttributeNode* ConstructAttributeNode(void* storage, const ZXMLKey& key) {
  try {
    return new (storage) ZXMLAttributeNode{nullptr, nullptr, key, {}};
  } catch (...) {
    ZNodePool::Global().Release(storage);
    throw;
  }
}

}  // namespace

// --- Attribute nodes and lists ---

ZXMLAttributeNode* ZXMLAttributeNode::Create(const ZXMLKey& key, detail::ZXMLPoolBatches& pools) {
  return ConstructAttributeNode(pools.AllocateNode(), key);
}

ZXMLAttributeNode* ZXMLAttributeNode::Create(const ZXMLKey& key, const ZVariant& value) {
  ZXMLAttributeNode* node = ConstructAttributeNode(ZNodePool::Global().Allocate(), key);
  try {
    node->value = value;
    return node;
  } catch (...) {
    Destroy(node);
    throw;
  }
}

void ZXMLAttributeNode::Destroy(ZXMLAttributeNode* node) noexcept {
  if (node == nullptr) return;
  node->~ZXMLAttributeNode();
  ZNodePool::Global().Release(node);
}

ZXMLAttributeList::ZXMLAttributeList(const ZXMLAttributeList& other) { Assign(other); }

void ZXMLAttributeList::Clear() noexcept {
  for (ZXMLAttributeNode* node = first_; node != nullptr;) {
    ZXMLAttributeNode* next = node->next;
    ZXMLAttributeNode::Destroy(node);
    node = next;
  }
  Forget();
}

void ZXMLAttributeList::Assign(const ZXMLAttributeList& other) {
  if (this == &other) return;
  ZXMLAttributeList copy;
  for (const ZXMLAttributeNode* node = other.first_; node != nullptr; node = node->next)
    copy.Append(ZXMLAttributeNode::Create(node->key, node->value));
  Clear();
  Swap(copy);
}

void ZXMLAttributeList::Forget() noexcept {
  first_ = last_ = nullptr;
  count_ = 0;
}

ZXMLAttributeNode* ZXMLAttributeList::Find(const ZXMLKey& key) const noexcept {
  for (ZXMLAttributeNode* node = first_; node != nullptr; node = node->next)
    if (node->key.GetHash() == key.GetHash() && ZXMLKey::Compare(node->key, key) == 0) return node;
  return nullptr;
}

void ZXMLAttributeList::Append(ZXMLAttributeNode* node) noexcept {
  node->next = nullptr;
  node->previous = last_;
  if (last_ != nullptr) last_->next = node; else first_ = node;
  last_ = node;
  ++count_;
}

void ZXMLAttributeList::TakeAll(ZXMLAttributeList& other) noexcept {
  if (other.first_ == nullptr || &other == this) return;
  other.first_->previous = last_;
  if (last_ != nullptr) last_->next = other.first_; else first_ = other.first_;
  last_ = other.last_;
  count_ += other.count_;
  other.Forget();
}

void ZXMLAttributeList::Unlink(ZXMLAttributeNode* node) noexcept {
  if (node->previous != nullptr) node->previous->next = node->next; else first_ = node->next;
  if (node->next != nullptr) node->next->previous = node->previous; else last_ = node->previous;
  node->previous = node->next = nullptr;
  --count_;
}

void ZXMLAttributeList::Swap(ZXMLAttributeList& other) noexcept {
  std::swap(first_, other.first_);
  std::swap(last_, other.last_);
  std::swap(count_, other.count_);
}

void ZXMLAttributeArray::Clear() noexcept {
  for (ZXMLAttributeNode* node : nodes_) ZXMLAttributeNode::Destroy(node);
  std::vector<ZXMLAttributeNode*>().swap(nodes_);
}

// --- Pool ---

void* ZXMLItem::Allocate() { return ZXMLItemPool::Global().Allocate(); }

void ZXMLItem::Release(void* storage) noexcept { ZXMLItemPool::Global().Release(storage); }

// --- Attributes ---

bool ZXMLItem::HasAttribute(const ZXMLKey& key) noexcept {
  cachedAttribute_ = attributes_.Find(key);
  return cachedAttribute_ != nullptr;
}

const ZVariant& ZXMLItem::GetAttribute() const {
  if (cachedAttribute_ == nullptr)
    Fail("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
  return cachedAttribute_->value;
}

void ZXMLItem::SetAttribute(const ZXMLKey& key, const ZVariant& value) {
  if (ZXMLAttributeNode* node = attributes_.Find(key)) {
    node->value = value;
    return;
  }
  attributes_.Append(ZXMLAttributeNode::Create(key, value));
}

const ZVariant& ZXMLItem::GetRequiredAttribute(const ZXMLKey& key) const {
  const ZXMLAttributeNode* node = attributes_.Find(key);
  if (node == nullptr)
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("Could not find required attribute ({0}).").AppendString(key.GetName().ToString()),
        ZException::kGeneral);
  return node->value;
}

ZString ZXMLItem::GetAttributeText(const ZXMLKey& key, const ZString& defaultText) const {
  const ZXMLAttributeNode* node = attributes_.Find(key);
  if (node == nullptr) return defaultText;
  ZString text;
  text.AssignNumber(node->value);
  return text;
}

void ZXMLItem::RemoveAttribute(const ZXMLKey& key) noexcept {
  ZXMLAttributeNode* node = attributes_.Find(key);
  if (node == nullptr) return;
  if (cachedAttribute_ == node) cachedAttribute_ = nullptr;
  attributes_.Unlink(node);
  ZXMLAttributeNode::Destroy(node);
}

void ZXMLItem::CopyAttributes(const ZXMLItem& other) {
  for (const ZXMLAttributeNode* node = other.attributes_.First(); node != nullptr; node = node->next)
    SetAttribute(node->key, node->value);
  for (const ZXMLItem* sub = other.first_; sub != nullptr; sub = sub->next_) AppendCopy(*sub, true);
}

void ZXMLItem::ClearAttributeNodes(bool keep) noexcept {
  if (keep) attributes_.Forget(); else attributes_.Clear();
  cachedAttribute_ = nullptr;
}

// --- Value ---

void ZXMLItem::SetValueBytes(const void* bytes, int64_t length, bool compress) {
  if (length <= 0) {
    value_.Clear();
    return;
  }
  value_.SetCompressedBuffer(bytes, length, compress);
}

void ZXMLItem::WriteValueToStream(ZStream& stream, bool inflate, int64_t maxBytes) const {
  if (value_.IsEmpty() || !(value_.GetType() == ZVariant::kText || value_.GetType() == ZVariant::kBuffer))
    return;
  maxBytes = std::clamp<int64_t>(maxBytes, 0, INT64_MAX - 1);
  // One byte past the limit tells a value that is too long from one that fills it exactly.
  if (value_.WriteBytesToStream(stream, inflate, true, maxBytes + 1) > maxBytes)
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("The stored value is larger than {0} bytes.").AppendInt(maxBytes),
        ZException::kInvalidStreamContent);
  try {
    stream.Seek(0, 0);
  } catch (const ZException&) {
    // A stream that cannot seek stays where the value ended.
  }
}

int64_t ZXMLItem::ReadValueBytes(void* block, int64_t length, bool inflate, int32_t mode) const {
  auto* bytes = static_cast<uint8_t*>(block);
  if (length <= 0) return 0;
  if (value_.IsEmpty()) {
    if (mode != 0) std::memset(bytes, 0, static_cast<size_t>(length));
    return 0;
  }
  int64_t written = 0;
  try {
    ZMemoryStream target;
    target.Attach(block, length);
    written = value_.WriteBytesToStream(target, inflate, true, length);
  } catch (const ZException&) {
    if (mode == 0 || mode == 1) throw;
    std::memset(bytes, 0, static_cast<size_t>(length));
    return 0;
  }
  if (written < length) {
    if (mode == 0) Fail("Value doesn't have correct format.");
    if (mode != 1) std::memset(bytes + written, 0, static_cast<size_t>(length - written));
  }
  return written;
}

// --- Sub-items ---

bool ZXMLItem::HasSubItem(const ZString& name) noexcept {
  cachedSubItem_ = FindSubItem(name);
  return cachedSubItem_ != nullptr;
}

ZXMLItem* ZXMLItem::GetSubItem() const {
  if (cachedSubItem_ == nullptr)
    Fail("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
  return cachedSubItem_;
}

bool ZXMLItem::HasSubItemRecursive(const ZString& name) noexcept {
  if (SearchRecursive(name)) return true;
  cachedSubItem_ = nullptr;
  return false;
}

bool ZXMLItem::SearchRecursive(const ZString& name) noexcept {
  for (ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_) {
    if (NamesEqual(sub->name_, name)) {
      cachedSubItem_ = sub;
      return true;
    }
    if (sub->SearchRecursive(name)) {
      cachedSubItem_ = sub->cachedSubItem_;
      return true;
    }
  }
  return false;
}

ZXMLItem* ZXMLItem::GetOrAddSubItem(const ZString& name) {
  if (ZXMLItem* found = FindSubItem(name)) return found;
  return NewSubItem(name, Allocate());
}

ZXMLItem* ZXMLItem::FindSubItem(const ZString& name) const noexcept {
  for (ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_)
    if (NamesEqual(sub->name_, name)) return sub;
  return nullptr;
}

ZXMLItem* ZXMLItem::GetRequiredSubItem(const ZString& name) const {
  ZXMLItem* found = FindSubItem(name);
  if (found == nullptr)
    throw ZException::FromFormatter(
        ZString(), ZStringFormatter("Could not find required subitem ({0}).").AppendString(name), ZException::kGeneral);
  return found;
}

ZXMLItem* ZXMLItem::GetOrAddSubItemByAttribute(const ZString& name, const ZString& attributeName,
                                               const ZVariant& value) {
  if (ZXMLItem* found = FindSubItemByAttribute(name, attributeName, value)) return found;
  ZXMLItem* item = NewSubItem(name, Allocate());
  item->SetAttribute(ZXMLKey(attributeName), value);
  return item;
}

ZXMLItem* ZXMLItem::FindSubItemByAttribute(const ZString& name, const ZString& attributeName,
                                           const ZVariant& value) noexcept {
  const ZXMLKey key(attributeName);
  for (ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_) {
    if (!NamesEqual(sub->name_, name)) continue;
    if (sub->HasAttribute(key) && sub->cachedAttribute_->value.Compare(value) == 0) return sub;
  }
  return nullptr;
}

ZXMLItem* ZXMLItem::FindSubItemByValue(const ZString& name, const ZString& text) const {
  const ZVariant wanted(text);
  for (ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_)
    if (NamesEqual(sub->name_, name) && sub->value_.Compare(wanted) == 0) return sub;
  return nullptr;
}

int32_t ZXMLItem::CountSubItemsRecursive(const ZString& name) const noexcept {
  int32_t n = 0;
  for (const ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_)
    n += (NamesEqual(sub->name_, name) ? 1 : 0) + sub->CountSubItemsRecursive(name);
  return n;
}

ZXMLItem* ZXMLItem::AddSubItem(const ZString& name) { return NewSubItem(name, Allocate()); }

void ZXMLItem::RemoveSubItems(const ZString& name) noexcept {
  for (ZXMLItem* sub = first_; sub != nullptr;) {
    ZXMLItem* next = sub->next_;
    if (NamesEqual(sub->name_, name)) RemoveSubItem(sub, false);
    sub = next;
  }
}

void ZXMLItem::CopySubItems(const ZXMLItem& other, ZXMLItem* parent) {
  parent_ = parent;
  for (const ZXMLItem* sub = other.first_; sub != nullptr; sub = sub->next_) AppendCopy(*sub, true);
}

void ZXMLItem::RemoveSubItem(ZXMLItem* item, bool keep) noexcept {
  if (item->previous_ != nullptr) item->previous_->next_ = item->next_; else first_ = item->next_;
  if (item->next_ != nullptr) item->next_->previous_ = item->previous_; else last_ = item->previous_;
  item->previous_ = item->next_ = nullptr;
  --count_;
  if (cachedSubItem_ == item) cachedSubItem_ = nullptr;
  if (!keep) DestroyPooled(item);
}

void ZXMLItem::DestroySubItems() noexcept {
  for (ZXMLItem* sub = first_; sub != nullptr;) {
    ZXMLItem* next = sub->next_;
    // Fetched while this one is freed: a large document's items lie scattered.
    if (next != nullptr) __builtin_prefetch(next, 1);
    DestroyPooled(sub);
    sub = next;
  }
  first_ = last_ = nullptr;
  count_ = 0;
  cachedSubItem_ = nullptr;
}

template <class Name>
ZXMLItem* ZXMLItem::NewSubItem(const Name& name, void* storage) {
  ZXMLItem* item;
  try {
    item = new (storage) ZXMLItem(name);
  } catch (...) {
    Release(storage);
    throw;
  }
  AppendSubItem(item);
  return item;
}

template ZXMLItem* ZXMLItem::NewSubItem(const ZString& name, void* storage);
template ZXMLItem* ZXMLItem::NewSubItem(const ZXMLItemName& name, void* storage);

void ZXMLItem::AppendSubItem(ZXMLItem* item) noexcept {
  item->parent_ = this;
  item->next_ = nullptr;
  item->previous_ = last_;
  if (last_ != nullptr) last_->next_ = item; else first_ = item;
  last_ = item;
  ++count_;
}

void ZXMLItem::MoveSubItem(int32_t from, int32_t to) noexcept {
  if (from == to || count_ < 2 || from < 0 || from >= count_) return;
  ZXMLItem* moved = first_;
  for (int32_t i = 0; i < from; ++i) moved = moved->next_;
  RemoveSubItem(moved, true);
  if (to >= count_) {
    AppendSubItem(moved);
    return;
  }
  ZXMLItem* before = first_;
  for (int32_t i = 0; i < to; ++i) before = before->next_;
  moved->parent_ = this;
  moved->next_ = before;
  moved->previous_ = before->previous_;
  if (before->previous_ != nullptr) before->previous_->next_ = moved; else first_ = moved;
  before->previous_ = moved;
  ++count_;
}

ZXMLItem* ZXMLItem::AppendCopy(const ZXMLItem& other, bool withSubItems) {
  ZXMLItem* copy = NewSubItem(other.name_, Allocate());
  try {
    copy->value_ = other.value_;
    copy->attributes_.Assign(other.attributes_);
    if (withSubItems)
      for (const ZXMLItem* sub = other.first_; sub != nullptr; sub = sub->next_) copy->AppendCopy(*sub, true);
  } catch (...) {
    RemoveSubItem(copy, false);
    throw;
  }
  return copy;
}

void ZXMLItem::DestroyPooled(ZXMLItem* item) noexcept {
  item->~ZXMLItem();
  Release(item);
}

// --- Whole items ---

void ZXMLItem::Clear() noexcept {
  value_.Clear();
  attributes_.Clear();
  DestroySubItems();
  cachedAttribute_ = nullptr;
  cachedSubItem_ = nullptr;
  flags_ &= static_cast<uint8_t>(~(kFlagPreset | kFlagMark1));
}

ZXMLItem& ZXMLItem::Assign(const ZXMLItem& other) {
  if (this == &other) return *this;
  // Built aside first, so that a failure leaves this item as it was.
  ZXMLItem copy(other.name_);
  copy.value_ = other.value_;
  copy.attributes_.Assign(other.attributes_);
  for (const ZXMLItem* sub = other.first_; sub != nullptr; sub = sub->next_) copy.AppendCopy(*sub, true);
  Clear();
  TakeContents(copy);
  return *this;
}

void ZXMLItem::TakeContents(ZXMLItem& other) {
  if (this == &other) return;
  value_ = other.value_;  // the one step that may fail, taken before anything is dropped
  other.value_.Clear();
  attributes_.Clear();
  DestroySubItems();
  cachedAttribute_ = nullptr;
  name_ = other.name_;
  other.name_ = ZXMLItemName();
  attributes_.Swap(other.attributes_);
  first_ = other.first_;
  last_ = other.last_;
  count_ = other.count_;
  for (ZXMLItem* sub = first_; sub != nullptr; sub = sub->next_) sub->parent_ = this;
  other.first_ = other.last_ = nullptr;
  other.count_ = 0;
  other.cachedAttribute_ = nullptr;
  other.cachedSubItem_ = nullptr;
}

void ZXMLItem::Delete() noexcept {
  if (parent_ != nullptr) {
    parent_->RemoveSubItem(this, false);
  } else {
    delete this;
  }
}

void ZXMLItem::DestroyNodes() noexcept {
  // Every item of a tree is destroyed through here, most of them already emptied.
  if (attributes_.First() == nullptr && first_ == nullptr) return;
  detail::ZXMLPoolBatches batches;
  ReleaseContents(batches);
}

void ZXMLItem::ReleaseContents(detail::ZXMLPoolBatches& batches) noexcept {
  for (ZXMLAttributeNode* node = attributes_.First(); node != nullptr;) {
    ZXMLAttributeNode* next = node->next;
    node->~ZXMLAttributeNode();
    batches.ReleaseNode(node);
    node = next;
  }
  attributes_.Forget();
  cachedAttribute_ = nullptr;
  for (ZXMLItem* sub = first_; sub != nullptr;) {
    ZXMLItem* next = sub->next_;
    // Fetched while this one is freed: a large document's items lie scattered.
    if (next != nullptr) __builtin_prefetch(next, 1);
    sub->ReleaseContents(batches);
    sub->~ZXMLItem();
    batches.ReleaseItem(sub);
    sub = next;
  }
  first_ = last_ = nullptr;
  count_ = 0;
  cachedSubItem_ = nullptr;
}

// --- Iteration ---

void ZXMLSubItemIterator::Begin(const ZXMLItem& item, const ZString& name) {
  current_ = item.first_;
  first_ = true;
  name_ = name;
}

bool ZXMLSubItemIterator::Next() noexcept { return Advance(false); }

bool ZXMLSubItemIterator::NextWithPrefix() noexcept { return Advance(true); }

bool ZXMLSubItemIterator::Advance(bool prefix) noexcept {
  for (;;) {
    if (first_) first_ = false; else if (current_ != nullptr) current_ = current_->next_;
    if (current_ == nullptr) return false;
    if (prefix) {
      if (detail::CompareNamesFolded(current_->name_.Ref(), name_.Ref(), name_.Length()) == 0) return true;
    } else if (NamesEqual(current_->name_, name_)) {
      return true;
    }
  }
}

void ZXMLTreeWalker::Begin(ZXMLItem& root) {
  frames_.clear();
  frames_.push_back({&root, nullptr, true});
  firstCall_ = true;
  current_ = &root;
}

bool ZXMLTreeWalker::Next() {
  if (firstCall_) {
    firstCall_ = false;
    return current_ != nullptr;
  }
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    ZXMLItem* item = top.firstStep ? top.owner->FirstSubItem() : top.position->NextSibling();
    top.firstStep = false;
    top.position = item;
    if (item == nullptr) {
      frames_.pop_back();
      continue;
    }
    current_ = item;
    if (item->SubItemCount() > 0 || item->Attributes().Count() > 0) frames_.push_back({item, nullptr, true});
    return true;
  }
  current_ = nullptr;
  return false;
}
