#pragma once
// Menus on the scripted window system with the GUI object ticking: one 800 x 600 monitor, the
// list fixture's style and font.

#include <memory>
#include <string>
#include <vector>

#include "gui/ZNativeWindow.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/menus/ZMenu.h"

class ZMenuFixture : public ZListFixture {
 protected:
  void SetUp() override {
    ZListFixture::SetUp();
    SetWorkArea(ZRect{0, 0, 799, 599});
    system.Initialize();
  }

  void SetWorkArea(const ZRect& area) { fake.SetMonitors({{area, area, 96}}); }

  // A menu of the texts, commands 1, 2, ...; the fixture keeps it.
  ZMenu& Menu(const std::vector<std::string>& texts) {
    menus.push_back(std::make_unique<ZMenu>(nullptr));
    ZMenu& menu = *menus.back();
    menu.ownStyle = &style;
    for (size_t i = 0; i < texts.size(); ++i) {
      menu.AddItem(ZCaptionRef::FromString(ZString::FromUtf8(texts[i]), 0x10),
                   static_cast<int32_t>(i) + 1);
    }
    return menu;
  }

  bool Shown(const ZControl& menu) {
    const ZNativeWindow* record = menu.NativeRecord();
    return record != nullptr && fake.Exists(record->handle) && fake.Get(record->handle).visible;
  }

  void Tick() {
    fake.Advance(windows.TickPeriod());
    system.Timers().RunDue(fake.NowMs());
    system.ProcessPendingMessages();
  }

  static ZInputEvent Key(uint32_t key, int32_t type = ZInputEvent::kKeyDown) {
    ZInputEvent event;
    event.type = type;
    event.keyCode = key;
    return event;
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
  std::vector<std::unique_ptr<ZMenu>> menus;
};
