#pragma once
// ZParameterLinkList: the links of one modulation source, owned, in list order, and their storage
// as repeated sub-elements of the source's settings element. The source guards the list with its
// own lock; the list takes none.

#include <cstdint>
#include <memory>

#include "core/ZPointerArray.h"
#include "core/ZString.h"
#include "io/ZXMLItem.h"
#include "plugin/parameters/ZParameterLink.h"
#include "plugin/parameters/ZParameterOwner.h"

class ZHostParameterAccess;

class ZParameterLinkList {
 public:
  // How a record of type Record is stored; extra is the source, handed through.
  template <class Record>
  using RecordStore = void (Record::*)(const ZStoreContext&, void*);

  int32_t Count() const noexcept { return links_.Count(); }
  ZParameterLink* operator[](int32_t index) const noexcept { return links_[index]; }
  ZParameterLink* const* begin() const { return links_.begin(); }
  ZParameterLink* const* end() const { return links_.end(); }
  // Takes the link over.
  ZParameterLink* Push(std::unique_ptr<ZParameterLink> link);
  // Deletes every link and frees the storage.
  void Clear() noexcept { links_.Clear(false, true); }
  // Deletes every link, then moves the links of other over, in order; other ends empty.
  void TakeOver(ZParameterLinkList& other);

  // Storing appends one sub-element named elementName per link, in list order, and stores the
  // link into it. Loading (after deleting every link when clearFirst) creates a Record for plugin
  // from each sub-element of that name in document order, loads it and appends it; other
  // sub-elements are skipped. An exception from a record passes on; the links appended before
  // stay.
  template <class Record>
  void Serialize(const ZStoreContext& context, const ZString& elementName, bool clearFirst,
                 ZHostParameterAccess* plugin, void* extra, RecordStore<Record> store);
  // The plain link records, stored with their value backup.
  void Serialize(const ZStoreContext& context, const ZString& elementName, bool clearFirst,
                 ZHostParameterAccess* plugin, void* extra) {
    Serialize<ZParameterLink>(context, elementName, clearFirst, plugin, extra,
                              &ZParameterLink::StoreWithBackup);
  }

 private:
  ZPointerArray<ZParameterLink, true, ZPushGrowth::kPowerOfTwo> links_;
};

template <class Record>
void ZParameterLinkList::Serialize(const ZStoreContext& context, const ZString& elementName,
                                   bool clearFirst, ZHostParameterAccess* plugin, void* extra,
                                   RecordStore<Record> store) {
  if (context.item == nullptr) return;
  const auto nestedFlags = static_cast<uint8_t>(context.flags & 0x03);
  if (context.IsStoring()) {
    for (ZParameterLink* link : links_) {
      ZXMLItem* item = context.item->AddSubItem(elementName);
      (static_cast<Record*>(link)->*store)(ZStoreContext{nestedFlags, item}, extra);
    }
    return;
  }
  if (clearFirst) ZParameterOwner::DestroyParameters(*this);
  ZXMLSubItemIterator items;
  items.Begin(*context.item, elementName);
  while (items.Next()) {
    auto record = std::make_unique<Record>(plugin);
    (record.get()->*store)(ZStoreContext{nestedFlags, items.Current()}, extra);
    Push(std::move(record));
  }
}
