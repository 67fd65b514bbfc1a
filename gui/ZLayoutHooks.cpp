#include "gui/ZLayoutHooks.h"

#include "gui/ZControl.h"

void ZLayoutHooks::UpdateLayout(ZControl& window) { window.UpdateLayout(); }

void ZLayoutHooks::RequestRelayout(ZControl& window) { window.RequestRelayout(); }

void ZLayoutHooks::Refresh(ZControl& window) { window.Refresh(); }

void ZLayoutHooks::PrepareStyleChange(ZControl& window) { window.PrepareStyleChange(); }
