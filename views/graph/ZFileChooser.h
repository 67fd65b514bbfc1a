#pragma once

// ZFileChooser: where the graph imports ask for a file. Without an installed chooser a request
// runs the framework's file window with its name (or settings key), title, filter and options,
// and the extra check box of an import; an installed one answers instead.
//
// Threads: [main thread]

#include <cstdint>

#include "core/ZString.h"

class ZControl;

struct ZFileRequest {
  // The file window's name, which keeps its stored state apart.
  ZString name;
  ZString title;
  bool save = false;
  ZString filterName;
  // Extensions separated by ';'.
  ZString filterExtensions;
  uint32_t options = 62;
  // The settings entry the window keeps its folder under, when not its name.
  ZString settingsKey;
  // A check box in the window's extra area, bound to *option, or none when option is null.
  bool* option = nullptr;
  ZString optionName;
  ZString optionCaption;
  ZString optionHelp;
};

class ZFileChooser {
 public:
  virtual ~ZFileChooser() = default;
  // True with the chosen path when the window ended with its "Ok" result.
  virtual bool Choose(ZControl* parent, const ZFileRequest& request, ZString& path) = 0;

  // Null uninstalls.
  static void Install(ZFileChooser* chooser) noexcept;
  static ZFileChooser* Installed() noexcept;
  // The installed chooser's answer, else the file window's.
  static bool Ask(ZControl* parent, const ZFileRequest& request, ZString& path);
};
