#include "widgets/controls/ZValuePopups.h"

#include <utility>

#include "gui/ZPopupWindow.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

ZValuePopups gStandardPopups;
ZValuePopups* gInstalledPopups = nullptr;

// Made at its first use: the dialogs library installs it from an initialiser of its own while
// the library loads, which may run before this file's would (a namespace-scope function object
// would then be built over the installed opener and lose it).
ZValuePopups::TextEntryOpener& InstalledOpener() {
  static ZValuePopups::TextEntryOpener opener;
  return opener;
}

// A menu that tells who opened it what was chosen, once it has closed (on the tick after).
class ZChoiceMenu final : public ZMenu {
 public:
  ZChoiceMenu(ZControl& owner, std::function<void(int32_t)> chosen)
      : ZMenu(&owner), chosen_(std::move(chosen)) {
    changeEvents[2].AddListener(this, &ZChoiceMenu::OnClosed);
  }
  void OnClosed(ZControlEventPayload*) {
    const int32_t command = chosenCommand;
    chosenCommand = -1;
    if (command >= 0 && chosen_) chosen_(command);
  }

 private:
  std::function<void(int32_t)> chosen_;
};

// An entry with a hint shows it as a dimmed line under its bold caption.
void FillValueMenu(ZMenu& menu, const std::vector<ZValueMenuItem>& items) {
  for (const ZValueMenuItem& entry : items) {
    if (!entry.hint.IsEmpty()) {
      menu.AddItem(std::make_unique<ZMenuItem>(entry.caption.GetText(), entry.hint, entry.icon,
                                               entry.command));
      continue;
    }
    ZCaptionRef caption = entry.caption;
    if (entry.icon >= 0) caption.Modify().SetStdIcon(entry.icon);
    menu.AddItem(caption, entry.command);
  }
}

}  // namespace

int32_t ZValuePopups::RunMenu(ZValueControl& control, const std::vector<ZValueMenuItem>& items) {
  ZMenu menu(&control);
  FillValueMenu(menu, items);
  return menu.ShowModal() == ZMenu::kChosen ? menu.chosenCommand : -1;
}

std::unique_ptr<ZControl> ZValuePopups::ShowMenu(ZValueControl& control,
                                                 const std::vector<ZValueMenuItem>& items,
                                                 int32_t columns,
                                                 std::function<void(int32_t)> chosen) {
  auto menu = std::make_unique<ZChoiceMenu>(control, std::move(chosen));
  FillValueMenu(*menu, items);
  menu->columns = columns;
  menu->ShowWindow();
  return menu;
}

int32_t ZValuePopups::RunChoiceWindow(ZPopupWindow& window) { return window.ShowAtCursor(); }

std::unique_ptr<ZControl> ZValuePopups::OpenTextEntry(ZValueControl& control,
                                                      const ZValueTextRequest& request) {
  const TextEntryOpener& opener = InstalledOpener();
  return opener ? opener(control, request) : nullptr;
}

ZValuePopups& ZValuePopups::Current() noexcept {
  return gInstalledPopups != nullptr ? *gInstalledPopups : gStandardPopups;
}

void ZValuePopups::Install(ZValuePopups* popups) noexcept { gInstalledPopups = popups; }

void ZValuePopups::SetTextEntryOpener(TextEntryOpener opener) {
  InstalledOpener() = std::move(opener);
}

bool ZValuePopups::HasTextEntryOpener() noexcept { return static_cast<bool>(InstalledOpener()); }
