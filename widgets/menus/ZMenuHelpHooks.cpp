#include "widgets/menus/ZMenuHelpHooks.h"

#include <memory>

#include "widgets/menus/ZMenu.h"

int32_t ZMenuHelpHooks::RunHelpMenu(ZControl& control, const ZString& caption,
                                    const ZString& hint, int32_t icon, int32_t command) {
  ZMenu menu(&control, ZString("HelpMenu"));
  menu.AddItem(std::make_unique<ZMenuItem>(caption, hint, icon, command));
  return menu.ShowModal() == ZMenu::kChosen ? menu.chosenCommand : 0;
}

void ZMenuHelpHooks::Install() {
  static ZMenuHelpHooks hooks;
  if (ZHelpHooks::Installed() == nullptr) ZHelpHooks::Install(&hooks);
}
