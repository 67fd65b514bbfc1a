#include "widgets/menus/ZMenuHelpHooks.h"

#include "values/ZRichText.h"
#include "widgets/menus/ZMenu.h"

int32_t ZMenuHelpHooks::RunHelpMenu(ZControl& control, const ZString& caption,
                                    const ZString& hint, int32_t icon, int32_t command) {
  ZMenu menu(&control, ZString("HelpMenu"));
  ZCaptionRef cell = ZCaptionRef::FromString(ZString(), 0);
  cell.Modify().SetMarkup(BuildMenuItemMarkup(caption, hint, icon, false));
  cell.Modify().SetBorders(0, 0);
  menu.AddItem(cell, command).hint = hint;
  return menu.ShowModal() == ZMenu::kChosen ? menu.chosenCommand : 0;
}

void ZMenuHelpHooks::Install() {
  static ZMenuHelpHooks hooks;
  if (ZHelpHooks::Installed() == nullptr) ZHelpHooks::Install(&hooks);
}
