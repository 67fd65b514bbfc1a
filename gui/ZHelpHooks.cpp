#include "gui/ZHelpHooks.h"
#include "gui/ZMessageBoxes.h"

namespace {

ZHelpHooks* gHooks = nullptr;
ZMessageBoxes* gBoxes = nullptr;

}  // namespace

void ZHelpHooks::Install(ZHelpHooks* hooks) noexcept { gHooks = hooks; }

ZHelpHooks* ZHelpHooks::Installed() noexcept { return gHooks; }

void ZMessageBoxes::Install(ZMessageBoxes* boxes) noexcept { gBoxes = boxes; }

ZMessageBoxes* ZMessageBoxes::Installed() noexcept { return gBoxes; }
