#pragma once
// Settings an owner does not use yet but hands back as it found them: named attributes and
// sub-elements of its element, copied when a document is loaded and written back when one is
// stored. A loaded document that lacks one makes the owner forget it, so a writer that left a
// key out stays without it.

#include <memory>

#include "core/ZString.h"
#include "values/ZValue.h"

class ZXMLItem;

class ZKeptSettings {
 public:
  ZKeptSettings();
  ZKeptSettings(const ZKeptSettings&) = delete;
  ZKeptSettings& operator=(const ZKeptSettings&) = delete;
  ~ZKeptSettings();

  // Loading copies the context item's attribute under key (or forgets it); storing writes the
  // copy back. Nothing happens without an item.
  void StoreAttribute(const ZStoreContext& context, const ZString& key);
  // The same for the first sub-element named name, copied whole.
  void StoreSubItem(const ZStoreContext& context, const ZString& name);

  // Forgets everything (the owner went back to its initial settings).
  void Clear() noexcept;

 private:
  // A parentless element that holds the copies.
  std::unique_ptr<ZXMLItem> kept_;
};
