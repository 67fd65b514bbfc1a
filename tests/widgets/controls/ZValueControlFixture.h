#pragma once
// Value controls in the controls fixture's window: probe values that note how they are stepped
// and tapped, and popups that record what a control opens and answer as scripted.

#include <memory>
#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZPopupWindow.h"
#include "tests/gui/ZControlsFixture.h"
#include "values/ZNumericValue.h"
#include "widgets/controls/ZValueControl.h"
#include "widgets/controls/ZValuePopups.h"

// A continuous value 0..1000 (or an integer one, by its step count) that notes its fine steps
// and taps.
class ZProbeValue : public ZNumericValue {
 public:
  explicit ZProbeValue(double number = 500.0) : ZNumericValue(ZValueRef<double>::Own(number), 0.0, 1000.0) {
    SetIncrements(1.0, 10.0);
    SetDefault(500.0);
  }
  bool FineStep(int32_t count) override {
    steps.push_back(count);
    return ZNumericValue::FineStep(count);
  }
  bool SetFromSeconds(double seconds) override {
    taps.push_back(seconds);
    return false;
  }
  int32_t GetStepCount() const override { return stepCount; }
  int32_t GetColumnCount() const override { return columns; }
  bool IsListValue() const override { return stepCount > 0; }

  std::vector<int32_t> steps;
  std::vector<double> taps;
  int32_t stepCount = 0;
  int32_t columns = 0;
};

// An integer 0..n-1 value whose item texts are given.
class ZListValue : public ZIntValue {
 public:
  explicit ZListValue(std::vector<std::string> names, int32_t index = 0)
      : ZIntValue(ZValueRef<int32_t>::Own(index), 0, static_cast<int32_t>(names.size()) - 1),
        names_(std::move(names)) {}
  ZString StepToDisplayText(int32_t index) const override {
    return ZString::FromUtf8(names_.at(static_cast<size_t>(index)));
  }
  int32_t GetColumnCount() const override { return columns; }
  int32_t columns = 0;

 private:
  std::vector<std::string> names_;
};

// What a control opened, and the scripted answers.
class ZRecordingPopups : public ZValuePopups {
 public:
  struct Button {
    std::string name;
    int32_t modalValue;
    std::string text;
    int32_t font;
    int32_t color;
  };

  int32_t RunMenu(ZValueControl&, const std::vector<ZValueMenuItem>& items) override {
    menus.push_back(Texts(items));
    return menuAnswer;
  }
  std::unique_ptr<ZControl> ShowMenu(ZValueControl&, const std::vector<ZValueMenuItem>& items,
                                     int32_t columns,
                                     std::function<void(int32_t)> chosen) override {
    shownMenus.push_back(Texts(items));
    for (const ZValueMenuItem& item : items) {
      shownFonts.push_back(item.caption.Get().FontIndex);
      shownCommands.push_back(item.command);
    }
    menuColumns = columns;
    choose = std::move(chosen);
    return nullptr;
  }
  int32_t RunChoiceWindow(ZPopupWindow& window) override {
    windowName = window.id.ToUtf8();
    layoutCount = window.layouts.size();
    buttons.clear();
    statics.clear();
    for (ZControl* child : window.children) {
      if (auto* button = dynamic_cast<ZButton*>(child)) {
        const ZCaptionRef caption = button->GetCaptionRef();
        buttons.push_back({button->id.ToUtf8(), button->modalValue, caption.GetText().ToUtf8(),
                           caption.Get().FontIndex, caption.Get().ColorIndex});
      } else if (auto* text = dynamic_cast<ZCaptionControl*>(child)) {
        statics.push_back(text->GetCaptionRef().GetText().ToUtf8());
      }
    }
    return windowAnswer;
  }
  std::unique_ptr<ZControl> OpenTextEntry(ZValueControl&, const ZValueTextRequest& request) override {
    requests.push_back(request);
    return nullptr;
  }

  static std::vector<std::string> Texts(const std::vector<ZValueMenuItem>& items) {
    std::vector<std::string> out;
    for (const ZValueMenuItem& item : items) out.push_back(item.caption.GetText().ToUtf8());
    return out;
  }

  int32_t menuAnswer = -1;
  int32_t windowAnswer = 0;
  std::vector<std::vector<std::string>> menus;
  std::vector<std::vector<std::string>> shownMenus;
  std::vector<int32_t> shownFonts;
  std::vector<int32_t> shownCommands;
  int32_t menuColumns = 0;
  std::function<void(int32_t)> choose;
  std::string windowName;
  size_t layoutCount = 0;
  std::vector<Button> buttons;
  std::vector<std::string> statics;
  std::vector<ZValueTextRequest> requests;
};

class ZValueControlFixture : public ZControlsFixture {
 protected:
  static constexpr uint8_t kCtrl = ZInputEvent::kCtrl;
  static constexpr uint8_t kAlt = ZInputEvent::kAlt;
  static constexpr uint8_t kShift = ZInputEvent::kShift;

  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    ZValuePopups::Install(&popups);
  }
  void TearDown() override {
    ZValuePopups::Install(nullptr);
    ZControlsFixture::TearDown();
  }
  // A control of the class under the root, placed, its change events logged.
  template <class T, class... Args>
  T& Make(ZPoint at, ZPoint extent, Args&&... args) {
    auto* control = new T(root.get(), ZString("Value"), std::forward<Args>(args)...);
    Place(*control, at, extent);
    control->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
    return *control;
  }
  // Through the control's input routing (press flags, capture), in window pixels.
  static int32_t Send(ZControl& control, int32_t type, ZPoint point, uint8_t modifiers = 0,
                      uint32_t key = 0, int32_t wheel = 0) {
    ZInputEvent e = Event(type, point, modifiers, key);
    e.wheelDelta = wheel;
    return control.DeliverEvent(e, false);
  }
  size_t Changes() { return log.Take().size(); }
  std::vector<std::string> Warps() {
    std::vector<std::string> out;
    for (const std::string& entry : fake.Calls()) {
      if (entry.rfind("warp", 0) == 0) out.push_back(entry);
    }
    return out;
  }

  ZRecordingPopups popups;
  ZEventLog log{fake};
};
