#pragma once
// ZXMLItem: the framework's document model. A document is a tree of items, each with a name, one
// value, an ordered list of attributes and an ordered list of sub-items. The host's saved state,
// presets, settings files and the GUI description all live in such trees and travel as XML text
// or in the binary ZBX form.
//
// Ownership: an item owns its attribute nodes and its sub-items, recursively. Sub-items come from
// the process-wide item pool and attribute nodes from the process-wide node pool, so building and
// dropping large documents costs no heap traffic after warm-up. A root belongs to whoever made it
// (a member, a local or a heap object).
//
// Look-ups walk from the first node and take the first match: sub-items by whole name without
// regard to ASCII case or accents, attributes by key (hash first). HasAttribute and HasSubItem
// remember what they found for the GetAttribute or GetSubItem call that follows.
//
// A tree is used by one thread at a time; the pools take their own locks.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringForm.h"
#include "core/ZVariant.h"
#include "io/ZXMLKey.h"

class ZBXWriter;
class ZByteBuffer;
namespace detail {
class ZXMLPoolBatches;
}
class ZSearchQuery;
class ZStream;

// One attribute: a node of the owning item's doubly linked attribute list, from the node pool.
struct ZXMLAttributeNode {
  ZXMLAttributeNode* previous = nullptr;
  ZXMLAttributeNode* next = nullptr;
  ZXMLKey key;
  ZVariant value;

  // A new unlinked node from the node pool holding copies of key and value.
  static ZXMLAttributeNode* Create(const ZXMLKey& key, const ZVariant& value);
  // The same with the empty text for a value, for a reader to fill in place, from its batches.
  static ZXMLAttributeNode* Create(const ZXMLKey& key, detail::ZXMLPoolBatches& pools);
  // Destroys the node's key and value and returns it to the pool; null does nothing.
  static void Destroy(ZXMLAttributeNode* node) noexcept;
};

// An item's attributes, in insertion order.
class ZXMLAttributeList {
 public:
  ZXMLAttributeList() noexcept = default;
  // Copies of the other list's attributes, in order.
  ZXMLAttributeList(const ZXMLAttributeList& other);
  ZXMLAttributeList& operator=(const ZXMLAttributeList&) = delete;
  ~ZXMLAttributeList() { Clear(); }

  // Returns every node to the pool.
  void Clear() noexcept;
  // Clear, then copies of the other list's attributes in order (keys with their hashes).
  void Assign(const ZXMLAttributeList& other);
  // Empties the list without destroying the nodes (their new owner took them over).
  void Forget() noexcept;

  // The first node whose key equals key, else null.
  ZXMLAttributeNode* Find(const ZXMLKey& key) const noexcept;
  void Append(ZXMLAttributeNode* node) noexcept;
  // Appends every node of other, in order, and leaves other empty.
  void TakeAll(ZXMLAttributeList& other) noexcept;
  void Unlink(ZXMLAttributeNode* node) noexcept;
  void Swap(ZXMLAttributeList& other) noexcept;

  ZXMLAttributeNode* First() const noexcept { return first_; }
  ZXMLAttributeNode* Last() const noexcept { return last_; }
  int32_t Count() const noexcept { return count_; }

 private:
  ZXMLAttributeNode* first_ = nullptr;
  ZXMLAttributeNode* last_ = nullptr;
  int32_t count_ = 0;
};

// Attribute nodes held by pointer, outside any item (the header fields of network replies). The
// array owns its nodes.
class ZXMLAttributeArray {
 public:
  ZXMLAttributeArray() = default;
  ZXMLAttributeArray(const ZXMLAttributeArray&) = delete;
  ZXMLAttributeArray& operator=(const ZXMLAttributeArray&) = delete;
  ~ZXMLAttributeArray() { Clear(); }

  // Takes the node over.
  void Push(ZXMLAttributeNode* node) { nodes_.push_back(node); }
  int32_t Count() const noexcept { return static_cast<int32_t>(nodes_.size()); }
  ZXMLAttributeNode* operator[](int32_t index) const noexcept { return nodes_[static_cast<size_t>(index)]; }
  // Returns every node to the pool and frees the storage.
  void Clear() noexcept;

 private:
  std::vector<ZXMLAttributeNode*> nodes_;
};

// An item's name: up to 7 units inline, as the names that a document repeats by the thousand are,
// else a constant or a shared block.
using ZXMLItemName = detail::ZStringForm<7>;

class ZXMLItem {
 public:
  // Root marks that callers set and the settings code reads (bit 0: the document is a preset).
  static constexpr uint8_t kFlagPreset = 0x01;
  static constexpr uint8_t kFlagMark1 = 0x02;
  // Loaders refuse documents nested deeper than this; the tree algorithms recurse by depth.
  static constexpr int32_t kMaxLoadDepth = 256;

  // A root with an empty name.
  ZXMLItem() noexcept = default;
  explicit ZXMLItem(const ZString& name) : name_(name) {}
  ZXMLItem(const ZXMLItem&) = delete;
  ZXMLItem& operator=(const ZXMLItem&) = delete;
  ~ZXMLItem() { DestroyNodes(); }

  // Raw storage for one item from the item pool, and its return (nothing is destroyed).
  static void* Allocate();
  static void Release(void* storage) noexcept;

  // --- Attributes ---
  // Remembers the found node (or none) for GetAttribute.
  bool HasAttribute(const ZXMLKey& key) noexcept;
  // The value found by the last HasAttribute; throws when that failed.
  const ZVariant& GetAttribute() const;
  // Assigns an existing attribute in place, else appends a new one.
  void SetAttribute(const ZXMLKey& key, const ZVariant& value);
  // Throws "Could not find required attribute ({0})." when missing.
  const ZVariant& GetRequiredAttribute(const ZXMLKey& key) const;
  ZString GetAttributeText(const ZXMLKey& key, const ZString& defaultText) const;
  void RemoveAttribute(const ZXMLKey& key) noexcept;
  // SetAttribute for every attribute of other, then deep copies of its sub-items appended.
  void CopyAttributes(const ZXMLItem& other);
  // Empties the attribute list, destroying the nodes or, with keep, only unlinking them.
  void ClearAttributeNodes(bool keep) noexcept;
  const ZXMLAttributeList& Attributes() const noexcept { return attributes_; }
  ZXMLAttributeList& Attributes() noexcept { return attributes_; }

  // --- Value ---
  const ZVariant& GetValue() const noexcept { return value_; }
  ZVariant& Value() noexcept { return value_; }
  // A buffer value of the bytes, deflated when compress is set; length <= 0 gives the empty text.
  void SetValueBytes(const void* bytes, int64_t length, bool compress);
  // Writes the value's bytes (a buffer as stored and inflated when flagged, a text decoded from
  // "$"+Base64 or hex and inflated when asked), then tries to rewind the stream. A value of more
  // than maxBytes bytes (the most the caller can use) is refused with "The stored value is larger
  // than {maxBytes} bytes." (256) once maxBytes + 1 were written: nothing past that is inflated.
  void WriteValueToStream(ZStream& stream, bool inflate, int64_t maxBytes) const;
  // Fills block with at most length bytes of the value; returns the count written. mode 0 is
  // strict ("Value doesn't have correct format." when short), 1 leaves the rest of the block,
  // any other mode zeroes the rest (and the whole block on a failure).
  int64_t ReadValueBytes(void* block, int64_t length, bool inflate, int32_t mode) const;

  // --- Sub-items ---
  bool HasSubItem(const ZString& name) noexcept;
  // The item found by the last HasSubItem; throws when that failed.
  ZXMLItem* GetSubItem() const;
  // Depth-first pre-order search; every item on the path to the match caches the match.
  bool HasSubItemRecursive(const ZString& name) noexcept;
  ZXMLItem* GetOrAddSubItem(const ZString& name);
  ZXMLItem* FindSubItem(const ZString& name) const noexcept;
  // Throws "Could not find required subitem ({0})." when missing.
  ZXMLItem* GetRequiredSubItem(const ZString& name) const;
  ZXMLItem* GetOrAddSubItemByAttribute(const ZString& name, const ZString& attributeName,
                                       const ZVariant& value);
  ZXMLItem* FindSubItemByAttribute(const ZString& name, const ZString& attributeName,
                                   const ZVariant& value) noexcept;
  ZXMLItem* FindSubItemByValue(const ZString& name, const ZString& text) const;
  int32_t CountSubItemsRecursive(const ZString& name) const noexcept;
  // A new sub-item appended at the end, whatever sub-items already have the name.
  ZXMLItem* AddSubItem(const ZString& name);
  void RemoveSubItems(const ZString& name) noexcept;
  void ClearSubItemList() noexcept { DestroySubItems(); }
  // Sets this item's parent link, then appends deep copies of other's sub-items.
  void CopySubItems(const ZXMLItem& other, ZXMLItem* parent);
  // Unlinks item from this list; unless keep, destroys it and returns its slot to the pool.
  void RemoveSubItem(ZXMLItem* item, bool keep) noexcept;
  // Appends a pool item that RemoveSubItem kept (from this or another list); this item owns it.
  void AppendSubItem(ZXMLItem* item) noexcept;
  // Moves the sub-item at from (0 <= from < count) so that it ends at index to, clamped to the
  // list's ends; nothing with fewer than two sub-items or from == to.
  void MoveSubItem(int32_t from, int32_t to) noexcept;
  // Destroys every sub-item and empties the list.
  void DestroySubItems() noexcept;

  ZXMLItem* Parent() const noexcept { return parent_; }
  // The topmost item above this one (this one without a parent), which holds the root marks.
  ZXMLItem& Root() noexcept {
    ZXMLItem* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return *root;
  }
  const ZXMLItem& Root() const noexcept { return const_cast<ZXMLItem*>(this)->Root(); }
  ZXMLItem* FirstSubItem() const noexcept { return first_; }
  ZXMLItem* LastSubItem() const noexcept { return last_; }
  ZXMLItem* NextSibling() const noexcept { return next_; }
  ZXMLItem* PreviousSibling() const noexcept { return previous_; }
  int32_t SubItemCount() const noexcept { return count_; }

  // --- Whole items ---
  // A copy by the string copy rules: a constant or a block is shared.
  ZString GetName() const { return name_.ToString(); }
  // Exact comparison, without the copy GetName makes.
  bool IsNamed(const ZString& name) const noexcept {
    return detail::SameText(name_.Ref(), name.Ref());
  }
  void SetName(const ZString& name) { name_.Assign(name); }
  uint8_t GetFlags() const noexcept { return flags_; }
  void SetFlags(uint8_t flags) noexcept { flags_ = flags; }

  // Value, attributes, sub-items, caches and marks cleared; the name stays.
  void Clear() noexcept;
  // Clear, then copies of other's name, value, attributes and sub-items; the parent link stays.
  ZXMLItem& Assign(const ZXMLItem& other);
  // Gives this item other's name, value, attributes and sub-items and clears other; parent links
  // and marks stay. No node or item is copied.
  void TakeContents(ZXMLItem& other);
  // A sub-item leaves its parent and is destroyed; a parentless item must have been made with
  // new, and is deleted.
  void Delete() noexcept;

  // --- Forms ---
  // Every loader fills this item only when the whole input was read: on a failure the item is
  // left as it was. Content failures throw ZException code 256 ("Invalid file contents. ...").
  //
  // ZBX: binary, optionally wrapped whole in zlib. While DisableZBX is set, SaveZBX writes XML
  // text instead.
  void SaveZBX(ZStream& stream, bool compress) const;
  void LoadZBX(ZStream& stream);
  // Tries the stream through an inflater first, then plain from the same position.
  void LoadZBXAutoZlib(ZStream& stream);
  // Clear, then the ZBX document of size bytes read straight into this item: for an item that
  // is read into again and again, which a failure leaves part-filled, not as it was.
  void LoadZBXInPlace(const uint8_t* bytes, int64_t size);
  // One item record and those of its sub-items; the end byte is '~' at depth 0, else '/'.
  void WriteZBXItem(ZBXWriter& out, int32_t depth) const;
  // The item's own part of its record: name, attributes and value, before any sub-item's.
  void WriteZBXHead(ZBXWriter& out) const;
  // Parses the records from offset into this (empty) root.
  void ParseZBX(const ZByteBuffer& bytes, int64_t offset);
  // XML text: the declaration line, then the tree indented (or compact inside zlib).
  void SaveText(ZStream& stream, bool compress, bool compact = false) const;
  void LoadText(ZStream& stream);
  void LoadTextAutoZlib(ZStream& stream);
  // Any saved form: zlib or plain ZBX, zlib or plain XML text, or a "$" line of Base64 that holds
  // any of them.
  void LoadFromStream(ZStream& stream);
  // The document as one line: "$" and the Base64 of its zlib-wrapped ZBX form.
  ZString SaveToText() const;
  // Files are written beside the old one and renamed over it, so a failed save loses nothing.
  void SaveZBXToFile(const ZString& path, bool compress) const;
  void SaveTextToFile(const ZString& path, bool compress) const;
  void LoadFromFile(const ZString& path);

  // --- Whole trees ---
  // 0 when the trees are equal (names folded, values and attributes by value, sub-items in
  // order), nonzero otherwise; no ordering. Sets other's attribute caches.
  int32_t Compare(ZXMLItem& other) noexcept;
  // Stable bubble sort of the sub-items by the folded text of an attribute (missing: empty).
  void SortSubItemsByAttribute(const ZString& attributeName);
  // Stable sort of the sub-items by element name, ASCII case ignored.
  void SortSubItemsByName();
  // Counts, at every depth, the sub-items with the name whose text "<A> <B>" (the texts of two
  // attributes, missing ones empty) passes the filter.
  int32_t CountMatchingSubItems(const ZString& name, const ZString& attributeA, const ZString& attributeB,
                                const ZSearchQuery& filter) const;
  // Mixes source into this tree with the shared random generator, using source up.
  void RandomMerge(ZXMLItem& source, bool recursive);

 private:
  friend class ZXMLSubItemIterator;

  explicit ZXMLItem(const ZXMLItemName& name) : name_(name) {}
  // A new sub-item constructed in storage from the item pool and appended (Name: ZString or
  // ZXMLItemName); the storage goes back to the pool on a failure.
  template <class Name>
  ZXMLItem* NewSubItem(const Name& name, void* storage);
  // A deep copy of other (name, value, attributes, sub-items) appended here.
  ZXMLItem* AppendCopy(const ZXMLItem& other, bool withSubItems);
  // Destroys the attribute nodes and the sub-items, all of them back to their pools together;
  // the value and the name go with the item's members.
  void DestroyNodes() noexcept;
  // Destroys the attribute nodes and the sub-items, depth first, into the batches, in the order
  // their own destructors would release them, and empties both lists.
  void ReleaseContents(detail::ZXMLPoolBatches& batches) noexcept;
  // Destroys a sub-item that is already unlinked and returns its slot.
  static void DestroyPooled(ZXMLItem* item) noexcept;
  bool SearchRecursive(const ZString& name) noexcept;

  ZXMLItem* previous_ = nullptr;
  ZXMLItem* next_ = nullptr;
  ZXMLItem* parent_ = nullptr;
  ZXMLItem* first_ = nullptr;
  ZXMLItem* last_ = nullptr;
  int32_t count_ = 0;
  uint8_t flags_ = 0;
  // Small: a document holds its items by the thousand, and every walk over one waits on memory.
  ZXMLItemName name_;
  ZVariant value_;
  ZXMLAttributeList attributes_;
  ZXMLAttributeNode* cachedAttribute_ = nullptr;
  ZXMLItem* cachedSubItem_ = nullptr;
};

// Walks the sub-items of one item that carry a name (folded comparison). The tree must not change
// while the iterator is in use.
class ZXMLSubItemIterator {
 public:
  // Positions before the first sub-item of item.
  void Begin(const ZXMLItem& item, const ZString& name);
  // Advances to the next sub-item whose whole name equals the name; false at the end.
  bool Next() noexcept;
  // The same, but a sub-item matches when its name begins with the iterator's name.
  bool NextWithPrefix() noexcept;
  ZXMLItem* Current() const noexcept { return current_; }

 private:
  bool Advance(bool prefix) noexcept;

  ZXMLItem* current_ = nullptr;
  bool first_ = true;
  ZString name_;
};

// Visits every item of a tree in pre-order, the root first. The tree must not change meanwhile.
class ZXMLTreeWalker {
 public:
  // Makes root current; the first Next returns true with it.
  void Begin(ZXMLItem& root);
  // Moves to the next item; false, with no current item, once every item was visited.
  bool Next();
  ZXMLItem* Current() const noexcept { return current_; }

 private:
  struct Frame {
    ZXMLItem* owner;     // the item whose sub-items the frame walks
    ZXMLItem* position;  // the sub-item visited last
    bool firstStep;
  };
  std::vector<Frame> frames_;
  bool firstCall_ = false;
  ZXMLItem* current_ = nullptr;
};
