#include "gui/ZHelpHooks.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZWindows.h"

namespace {

ZHelpHooks* gHooks = nullptr;
ZMessageBoxes* gBoxes = nullptr;

}  // namespace

bool ZHelpHooks::CanOpenSubWindows() noexcept {
  const ZWindows* gui = ZWindows::Instance();
  return gui != nullptr && gui->HasWindowSystem();
}

void ZHelpHooks::Install(ZHelpHooks* hooks) noexcept { gHooks = hooks; }

ZHelpHooks* ZHelpHooks::Installed() noexcept { return gHooks; }

void ZMessageBoxes::Install(ZMessageBoxes* boxes) noexcept { gBoxes = boxes; }

ZMessageBoxes* ZMessageBoxes::Installed() noexcept { return gBoxes; }
