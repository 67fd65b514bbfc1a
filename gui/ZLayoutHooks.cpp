#include "gui/ZLayoutHooks.h"

#include "gui/ZControl.h"

void ZLayoutHooks::UpdateLayout(ZControl&) {}

void ZLayoutHooks::RequestRelayout(ZControl& window) { window.Invalidate(); }

void ZLayoutHooks::Refresh(ZControl& window) { window.Invalidate(); }

void ZLayoutHooks::PrepareStyleChange(ZControl&) {}
