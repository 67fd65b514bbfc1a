#include "values/ZStoreSection.h"

ZStoreSection::ZStoreSection(const ZStoreContext& context, const ZString& name)
    : parent_(context.item),
      flags_(static_cast<uint8_t>(context.flags & (ZStoreContext::kStoring |
                                                   ZStoreContext::kHashKeys))),
      standIn_(name),
      element_(context.IsStoring() ? parent_->GetOrAddSubItem(name)
                                   : parent_->FindSubItem(name)) {
  if (element_ != nullptr) return;
  // The readers below may ask what kind of document they read (a preset, a host state).
  const ZXMLItem* root = parent_;
  while (root->Parent() != nullptr) root = root->Parent();
  standIn_.SetFlags(root->GetFlags());
  element_ = &standIn_;
}

void ZStoreSection::RemoveIfBare() noexcept {
  if ((flags_ & ZStoreContext::kStoring) == 0 || element_->Attributes().Count() != 0 ||
      element_->SubItemCount() != 0)
    return;
  parent_->RemoveSubItem(element_, false);
  element_ = &standIn_;
}
