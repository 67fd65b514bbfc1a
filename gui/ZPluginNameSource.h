#pragma once

// ZPluginNameSource: a window that knows the plug-in it belongs to and its maker, for windows
// without a GUI context of their own (a plug-in's editor). Screenshots and the help export ask
// the GUI context first, then the nearest source above the control.
//
// Threads: [main thread] everything.

#include "core/ZString.h"

class ZControl;

class ZPluginNameSource {
 public:
  virtual ~ZPluginNameSource() = default;
  virtual ZString PluginName() const = 0;
  virtual ZString VendorName() const = 0;
};

struct ZPluginNames {
  ZString plugin;
  ZString vendor;
};

// The GUI context's names when it names the plug-in, else those of the nearest source among the
// control, its parents and then their window owners; empty names when none knows them.
ZPluginNames FindPluginNames(const ZControl& control);
