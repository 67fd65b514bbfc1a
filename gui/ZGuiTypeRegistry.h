#pragma once

// ZGuiTypeRegistry: the map from the type names of the GUI description to the creators of
// controls and layouts (by element name) and of values (by the "type" attribute of a value
// element). The vocabulary is fixed: 47 element names and 30 value names. The GUI core registers
// the creators of its own layouts and controls; the libraries above it register the creators of
// theirs. A name without a creator finds none.
//
// Each table is a set of buckets by a hash of the lower-cased name, each bucket sorted by
// ZString::CompareNoCase and searched by halving, so a look-up costs one hash and a few
// comparisons and allocates nothing.
//
// Threads: a registry is filled once and read-only afterwards; the process's own is built once
// (under std::call_once), so GUI threads of two editors may ask for it at the same time.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ZString.h"

class ZControl;
class ZValue;
class ZXMLItem;

class ZGuiObjectCreator {
 public:
  explicit ZGuiObjectCreator(const ZString& name) : name_(name) {}
  ZGuiObjectCreator(const ZGuiObjectCreator&) = delete;
  ZGuiObjectCreator& operator=(const ZGuiObjectCreator&) = delete;
  virtual ~ZGuiObjectCreator() = default;
  const ZString& GetName() const noexcept { return name_; }

 private:
  ZString name_;
};

// Builds a layout or control from its element; what it builds belongs to `parent`.
class ZGuiElementCreator : public ZGuiObjectCreator {
 public:
  using ZGuiObjectCreator::ZGuiObjectCreator;
  virtual void Create(ZControl& parent, ZXMLItem& element, bool addToLayout) const = 0;
};

// Builds a value object from a value element; it belongs to the caller.
class ZGuiValueCreator : public ZGuiObjectCreator {
 public:
  using ZGuiObjectCreator::ZGuiObjectCreator;
  virtual std::unique_ptr<ZValue> Create(ZXMLItem& element) const = 0;
};

class ZGuiTypeRegistry {
 public:
  static constexpr int32_t kElementBuckets = 32;
  static constexpr int32_t kValueBuckets = 8;
  // No name of either vocabulary is longer.
  static constexpr int32_t kMaxNameLength = 24;
  static const std::array<std::string_view, 47> kElementNames;
  static const std::array<std::string_view, 30> kValueNames;

  // Registers the GUI core's layouts ("grid" ... "occupyborder", without "corner") and the
  // controls built on ZControl alone ("control", "display").
  ZGuiTypeRegistry();
  ZGuiTypeRegistry(const ZGuiTypeRegistry&) = delete;
  ZGuiTypeRegistry& operator=(const ZGuiTypeRegistry&) = delete;
  ~ZGuiTypeRegistry();

  // The registry in use on this thread: the one installed, else the process's own, built on
  // first use with the creators of every source added by then.
  static ZGuiTypeRegistry& Instance();
  // The libraries above the GUI core hand in the registration of their tags before the first
  // Instance; each source runs once, in the order added, when the process's registry is built.
  // False (and the source is not kept) once it is built.
  using CreatorSource = void (*)(ZGuiTypeRegistry& registry);
  static bool AddCreatorSource(CreatorSource source);
  // Makes `registry` (null: the process's own) the one Instance answers; returns the previous.
  static ZGuiTypeRegistry* Install(ZGuiTypeRegistry* registry) noexcept;

  // Jenkins' one-at-a-time steps over the units with 'A' to 'Z' folded, without the last step.
  static uint32_t Hash(const ZString& name) noexcept;
  static int32_t ElementBucket(const ZString& name) noexcept { return Hash(name) & 31; }
  static int32_t ValueBucket(const ZString& name) noexcept { return Hash(name) & 7; }

  // Adds a creator at its sorted place (in front of an equal name). Throws ZException for a
  // name outside the table's vocabulary.
  void RegisterElement(std::unique_ptr<ZGuiElementCreator> creator);
  void RegisterValue(std::unique_ptr<ZGuiValueCreator> creator);

  // The element creator for the element's name, or null. Never looks at the value table.
  const ZGuiElementCreator* Find(const ZXMLItem& element) const noexcept;
  const ZGuiElementCreator* FindElement(const ZString& name) const noexcept;
  const ZGuiValueCreator* FindValue(const ZString& name) const noexcept;
  // The value its "type" names; null for an unknown type. A missing "type" throws the
  // document's "Could not find required attribute (type).".
  std::unique_ptr<ZValue> CreateValue(ZXMLItem& node) const;

  // Hands every sub-item of element, in order, to its creator with parent and addToLayout;
  // unknown names are skipped. Throws ZException past kMaxDescriptionDepth nested calls.
  void CreateChildren(ZControl& parent, ZXMLItem& element, bool addToLayout) const;

  // One bucket: the creators and their lower-cased names, ascending by ZString::CompareNoCase.
  struct Entry {
    std::string folded;
    std::unique_ptr<ZGuiObjectCreator> creator;
  };
  using Bucket = std::vector<Entry>;
  // Inserts the creator at its place in front of an equal name (a scan up to 7 entries, the
  // binary search above, an append without search after the last); returns its index.
  static int32_t AddToBucket(Bucket& bucket, std::unique_ptr<ZGuiObjectCreator> creator);
  // The binary search behind AddToBucket over the entries first..last against key (see
  // ZFindSortedPosition): -1 for an empty range.
  static int32_t SearchBucket(int32_t first, int32_t last, const Bucket& bucket, const ZString& key,
                              bool preferUpper);

  int32_t ElementCount() const noexcept { return elementCount_; }
  int32_t ValueCount() const noexcept { return valueCount_; }
  int32_t ElementBucketSize(int32_t bucket) const noexcept {
    return static_cast<int32_t>(elements_[static_cast<size_t>(bucket)].size());
  }
  int32_t ValueBucketSize(int32_t bucket) const noexcept {
    return static_cast<int32_t>(values_[static_cast<size_t>(bucket)].size());
  }

 private:
  // A vocabulary name is ASCII: lower-cased, its order under ZString::CompareNoCase is the
  // order of its bytes, which the look-up compares.
  // The bucket of the key in a table of `buckets` (a power of two) and the creator there.
  template <size_t N>
  static const ZGuiObjectCreator* Lookup(const std::array<Bucket, N>& table, const ZString& key) noexcept;

  std::array<Bucket, kElementBuckets> elements_;
  int32_t elementCount_ = 0;
  std::array<Bucket, kValueBuckets> values_;
  int32_t valueCount_ = 0;
};

// Counts the nesting of description elements being built on this thread; the constructor
// throws ZException past ZControl::kMaxDescriptionDepth.
class ZDescriptionDepthGuard {
 public:
  ZDescriptionDepthGuard();
  ~ZDescriptionDepthGuard();
  ZDescriptionDepthGuard(const ZDescriptionDepthGuard&) = delete;
  ZDescriptionDepthGuard& operator=(const ZDescriptionDepthGuard&) = delete;
  // The nesting on this thread (0 outside any build).
  static int32_t Depth() noexcept;
};
