#pragma once
// ZValuePopups: how value controls open their menus and text entry windows. The process keeps
// one; the standard one runs popup menus and choice windows, and opens text entry through the
// opener that the dialogs library installs (none: text entry opens nothing). Tests and other
// front ends install their own.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "values/ZCaption.h"

class ZCharFilter;
class ZControl;
class ZPopupWindow;
class ZValue;
class ZValueControl;

struct ZValueMenuItem {
  ZCaptionRef caption;
  ZString hint;
  // A standard icon, -1 none.
  int32_t icon = -1;
  int32_t command = 0;
};

// What a text entry window is opened with; entered receives the typed text.
struct ZValueTextRequest {
  // "ValueByText" for the value, "EditDialog" for the maximum value.
  ZString name;
  ZString prompt;
  ZString initialText;
  std::function<void(const ZString&)> entered;
  // The value typed (not owned); its entry panels join the window. Null for none.
  ZValue* value = nullptr;
  // The characters the window accepts (the typed value's); null accepts every one.
  const ZCharFilter* filter = nullptr;
};

class ZValuePopups {
 public:
  using TextEntryOpener =
      std::function<std::unique_ptr<ZControl>(ZValueControl&, const ZValueTextRequest&)>;

  virtual ~ZValuePopups() = default;

  // The context menu, modally: the chosen command, -1 for none.
  virtual int32_t RunMenu(ZValueControl& control, const std::vector<ZValueMenuItem>& items);
  // A menu shown without a modal loop; chosen hears the command once the user chose one. The
  // result is the open menu (owned by the caller; deleting it closes it).
  virtual std::unique_ptr<ZControl> ShowMenu(ZValueControl& control,
                                             const std::vector<ZValueMenuItem>& items,
                                             int32_t columns,
                                             std::function<void(int32_t)> chosen);
  // A choice window run modally at the mouse cursor: its modal result.
  virtual int32_t RunChoiceWindow(ZPopupWindow& window);
  // The text entry window (owned by the caller), or null when none can be opened.
  virtual std::unique_ptr<ZControl> OpenTextEntry(ZValueControl& control,
                                                  const ZValueTextRequest& request);

  // The one in use (the standard one unless another is installed); null restores the standard.
  static ZValuePopups& Current() noexcept;
  static void Install(ZValuePopups* popups) noexcept;
  // The standard one's text entry window maker.
  static void SetTextEntryOpener(TextEntryOpener opener);
  static bool HasTextEntryOpener() noexcept;
};
