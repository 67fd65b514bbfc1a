#include "gui/ZPluginNameSource.h"

#include "gui/ZControl.h"
#include "gui/ZWindowsModule.h"

ZPluginNames FindPluginNames(const ZControl& control) {
  if (control.context != nullptr && !control.context->pluginName.IsEmpty()) {
    return {control.context->pluginName, control.context->vendorName};
  }
  for (const ZControl* c = &control; c != nullptr;) {
    if (const auto* source = dynamic_cast<const ZPluginNameSource*>(c)) {
      return {source->PluginName(), source->VendorName()};
    }
    c = c->parent != nullptr && c->parent != c->GuiRoot() ? c->parent : c->ownerWindow;
  }
  // The GUI module's maker still names the folder when it names no plug-in.
  return {ZString(), control.context != nullptr ? control.context->vendorName : ZString()};
}
