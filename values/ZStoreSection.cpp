#include "values/ZStoreSection.h"

ZStoreSection::ZStoreSection(const ZStoreContext& parent, const ZString& name)
    : parent_(parent.item), standIn_(name) {
  ZXMLItem* item =
      parent.IsStoring() ? parent_->GetOrAddSubItem(name) : parent_->FindSubItem(name);
  if (item == nullptr) {
    // The readers below may ask what kind of document they read (a preset, a host state).
    standIn_.SetFlags(parent_->Root().GetFlags());
    item = &standIn_;
  }
  context_ = ZStoreContext{
      static_cast<uint8_t>(parent.flags & (ZStoreContext::kStoring | ZStoreContext::kHashKeys)),
      item};
}

void ZStoreSection::RemoveIfBare() noexcept {
  ZXMLItem* item = context_.item;
  if (!context_.IsStoring() || !Exists() || item->Attributes().Count() != 0 ||
      item->SubItemCount() != 0)
    return;
  parent_->RemoveSubItem(item, false);
  context_.item = &standIn_;
}
