#include "gui/ZHelpHooks.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZWindowSystemFor.h"

namespace {

ZHelpHooks* gHooks = nullptr;
ZMessageBoxes* gBoxes = nullptr;

}  // namespace

bool ZHelpHooks::CanOpenSubWindows(const ZControl& from) noexcept {
  return FindWindowSystemFor(&from) != nullptr;
}

void ZHelpHooks::Install(ZHelpHooks* hooks) noexcept { gHooks = hooks; }

ZHelpHooks* ZHelpHooks::Installed() noexcept { return gHooks; }

void ZMessageBoxes::Install(ZMessageBoxes* boxes) noexcept { gBoxes = boxes; }

ZMessageBoxes* ZMessageBoxes::Installed() noexcept { return gBoxes; }
