#include "gui/ZHelpHooks.h"

namespace {

ZHelpHooks* gHooks = nullptr;

}  // namespace

void ZHelpHooks::Install(ZHelpHooks* hooks) noexcept { gHooks = hooks; }

ZHelpHooks* ZHelpHooks::Installed() noexcept { return gHooks; }
