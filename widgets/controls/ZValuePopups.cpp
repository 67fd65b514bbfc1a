#include "widgets/controls/ZValuePopups.h"

#include <utility>

#include "gui/ZPopupWindow.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/menus/ZMenu.h"

namespace {

ZValuePopups gStandardPopups;
ZValuePopups* gInstalledPopups = nullptr;
// Set while the libraries' globals are made (the product installs its dialogs then): made on
// first use, so that its own construction, whenever it comes, cannot empty it again.
ZValuePopups::TextEntryOpener& InstalledTextEntryOpener() {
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

void FillValueMenu(ZMenu& menu, const std::vector<ZValueMenuItem>& items) {
  for (const ZValueMenuItem& entry : items) {
    ZCaptionRef caption = entry.caption;
    if (entry.icon >= 0) caption.Modify().SetStdIcon(entry.icon);
    menu.AddItem(caption, entry.command).hint = entry.hint;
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
  return InstalledTextEntryOpener() ? InstalledTextEntryOpener()(control, request) : nullptr;
}

ZValuePopups& ZValuePopups::Current() noexcept {
  return gInstalledPopups != nullptr ? *gInstalledPopups : gStandardPopups;
}

void ZValuePopups::Install(ZValuePopups* popups) noexcept { gInstalledPopups = popups; }

void ZValuePopups::SetTextEntryOpener(TextEntryOpener opener) {
  InstalledTextEntryOpener() = std::move(opener);
}

bool ZValuePopups::HasTextEntryOpener() noexcept { return static_cast<bool>(InstalledTextEntryOpener()); }
