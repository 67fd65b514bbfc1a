#include "widgets/controls/ZComboEdit.h"

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZKindHelp.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/lists/ZListModel.h"
#include "widgets/menus/ZComboEditMenu.h"

namespace {

constexpr int32_t kComboItemFlags = 24;

}  // namespace

ZComboEdit::ZComboEdit(ZControl* parent, const ZString& id, const ZString& initialText)
    : ZEdit(parent, id, initialText, true) {
  menu_ = std::make_unique<ZComboEditMenu>(parent, ZString());
  ZCaptionRef icon;
  icon.Modify().SetStdIcon(kMenuIcon);
  menuButton = new ZButton(this, ZString("Menu"), icon,  // owned as child
                           ZClickHandler(this, &ZComboEdit::OnMenuButton));
  menuButton->SetFlag(ZControlFlag::UseParentHelp, true);
  menu_->changeEvents[2].AddListener(this, &ZComboEdit::OnMenuChoice);
  (new ZSideLayout(*this, ZSideLayout::kRight))->Attach(*menuButton);  // in layouts
}

ZComboEdit::~ZComboEdit() { menu_.reset(); }

void ZComboEdit::SetItems(const std::vector<ZString>& texts) {
  menu_->SetModel(new ZListItemArray(true), true);
  items_ = texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    menu_->AddItem(ZCaptionRef::FromString(texts[i], kComboItemFlags), static_cast<int32_t>(i));
  }
}

void ZComboEdit::ShowMenu() { menu_->ShowWindow(); }

void ZComboEdit::OnMenuButton(ZClickEventPayload*) { ShowMenu(); }

void ZComboEdit::OnMenuChoice(ZControlEventPayload*) {
  const int32_t command = menu_->chosenCommand;
  if (command < 0 || static_cast<size_t>(command) >= items_.size()) return;
  SetText(items_[static_cast<size_t>(command)]);
  // A listener that saves on change hears a choice as it hears typing.
  PostChange();
}

void ZComboEdit::LoadFromDescription(ZXMLItem& node) {
  ZEdit::LoadFromDescription(node);
  // Found, never added: building leaves the description as it was.
  ZXMLItem* list = node.FindSubItem(ZString("items"));
  std::vector<ZString> texts;
  for (ZXMLItem* it = list != nullptr ? list->FirstSubItem() : nullptr; it != nullptr;
       it = it->NextSibling()) {
    if (!(it->GetName() == ZString("item"))) continue;
    texts.push_back(it->GetRequiredAttribute(ZXMLKey("text")).ToString());
  }
  SetItems(texts);
}

void ZComboEdit::StoreHelp(ZXMLItem& node) {
  ZEdit::StoreHelp(node);
  StoreKindHelp(node, "Combo-edit",
                "Combo-edit control is editable like a normal editor, "
                "however you can use button located on the right-hand side "
                "to show a menu containing the predefined values.");
  // Space types a space; the keys that open the menu are Up and Down.
  node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(
      "<control>Up or Down key</control> or a click on the button shows the menu."));
}

int32_t ZComboEdit::OnEvent(ZInputEvent& event) {
  const bool vertical = event.keyCode == ZListKeys::kUp || event.keyCode == ZListKeys::kDown;
  if (vertical && event.type == ZInputEvent::kKeyDown) {
    ShowMenu();
    return 1;
  }
  if (vertical && event.type == ZInputEvent::kKeyUp) return 1;
  return ZEdit::OnEvent(event);
}
