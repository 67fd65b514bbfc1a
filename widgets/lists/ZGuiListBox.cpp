#include "widgets/lists/ZGuiListBox.h"

#include <memory>

#include "gui/ZDescriptionReader.h"
#include "io/ZXMLItem.h"
#include "widgets/lists/ZTextListItem.h"

ZGuiListBox::ZGuiListBox(ZControl* parent, const ZString& id)
    : ZListBox(parent, id, new ZListItemArray(true), true) {
  items_ = static_cast<ZListItemArray*>(GetModel());
}

void ZGuiListBox::LoadFromDescription(ZXMLItem& node) {
  ZListBox::LoadFromDescription(node);
  options |= kOwnsModel;
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == ZString("item"))) continue;
    auto item = std::make_unique<ZTextListItem>();
    item->LoadFromDescription(*sub);
    items_->Append(item.get());
    item.release();  // the array owns it now
  }
  ApplySelectedAttribute(node);
  ZDescriptionReader in(node);
  bool present = false;
  const bool checks = in.Truth("checkboxes", present);
  if (present) listFlags = checks ? (listFlags | kItemChecks) : (listFlags & ~kItemChecks);
}
