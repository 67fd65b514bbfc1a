#pragma once
// ZProductGuiModule: the product's library module, the GUI module that every instance and
// editor of the process shares (the host entry makes it with the first instance, the last
// instance releases it). Its windows paint with the product's style (ZProductStyle), and the
// GUI descriptions of the face and its windows are built from every creator of the libraries
// above the GUI core.
//
// Threads: [main thread] everything.

#include "gui/ZWindowsModule.h"

class ZProductGuiModule final : public ZWindowsModule {
 public:
  ZProductGuiModule();

  // [before any entry point runs] Makes the library module of every later start a
  // ZProductGuiModule and hands the creator sources to the process's GUI type registry.
  static void Install();
};
