#include "values/ZKeptSettings.h"

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"

ZKeptSettings::ZKeptSettings() : kept_(std::make_unique<ZXMLItem>()) {}

ZKeptSettings::~ZKeptSettings() = default;

void ZKeptSettings::StoreAttribute(const ZStoreContext& context, const ZString& key) {
  if (context.item == nullptr) return;
  const ZXMLKey name(key);
  if (context.IsStoring()) {
    if (kept_->HasAttribute(name)) context.item->SetAttribute(name, kept_->GetAttribute());
  } else if (context.item->HasAttribute(name)) {
    kept_->SetAttribute(name, context.item->GetAttribute());
  } else {
    kept_->RemoveAttribute(name);
  }
}

void ZKeptSettings::StoreSubItem(const ZStoreContext& context, const ZString& name) {
  if (context.item == nullptr) return;
  if (context.IsStoring()) {
    const ZXMLItem* copy = kept_->FindSubItem(name);
    if (copy != nullptr) context.item->GetOrAddSubItem(name)->Assign(*copy);
    return;
  }
  const ZXMLItem* found = context.item->FindSubItem(name);
  if (found == nullptr) {
    kept_->RemoveSubItems(name);
    return;
  }
  // Copied before the old copy goes, so a failed copy keeps what was kept.
  auto copy = std::make_unique<ZXMLItem>();
  copy->Assign(*found);
  kept_->RemoveSubItems(name);
  kept_->AddSubItem(name)->TakeContents(*copy);
}

void ZKeptSettings::Clear() noexcept { kept_->Clear(); }
