#pragma once
// What a host entry point hands to plug-in creation.

#include "core/ZString.h"

class ZModule;

struct ZPluginCreationContext {
  ZModule* module = nullptr;  // the library module, looked up by its name; not owned
  ZString name;
  ZString secondName;
};
