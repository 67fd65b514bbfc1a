#pragma once
// Edits in a shown window of a GUI module on the scripted window system, laid out by hand, with
// the module's style and its fonts; a counter of posted change events, the fake's clipboard and
// scripted answers to message boxes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "gui/ZButtonBase.h"
#include "gui/ZClipboard.h"
#include "tests/widgets/dialogs/ZModalScriptFixture.h"
#include "tests/widgets/lists/ZListFixture.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZMessageDialog.h"

// Character events for each unit of the text, as typed on the computer keyboard.
inline void TypeText(ZEdit& edit, const std::u16string& text) {
  for (char16_t c : text) {
    ZInputEvent e;
    e.type = ZInputEvent::kCharacter;
    e.character = c;
    edit.OnEvent(e);
  }
}

class ZEditFixture : public ZModalScriptTest<ZMessageDialog> {
 protected:
  void SetUp() override {
    ZModalScriptTest::SetUp();
    main = &Window("main", nullptr, {400, 300});
    main->ShowWindow();
  }

  // An edit of the main window at (10, 10) with a text area of the size; its change events
  // are counted in posts.
  ZEdit& Edit(const char* text, bool multiLine = false, ZPoint extent = {200, 20}) {
    auto* edit = new ZEdit(main, ZString("edit"), ZString::FromUtf8(text), false);  // main owns
    edit->SetMultiLine(multiLine);
    edit->position = edit->windowPosition = {10, 10};
    edit->size = extent;
    edit->clientRect = ZRect{0, 0, extent.x - 1, extent.y - 1};
    edit->visibleRect = edit->clientRect;
    edit->changeEvents[0].AddListener(&posts, &ZPostCounter::On<ZControlEventPayload>);
    edit->RebuildLines();
    return *edit;
  }
  ZFont& FontOf(ZEdit& edit) {
    ZFont* font = edit.GetFont();
    EXPECT_NE(font, nullptr);
    return *font;
  }
  int32_t Width(ZEdit& edit, const char* text) {
    const ZString s = ZString::FromUtf8(text);
    return ZEditLines::TextWidth(FontOf(edit), s, 0, s.Length());
  }

  static int32_t Key(ZEdit& edit, uint32_t key, uint8_t modifiers = 0) {
    ZInputEvent e;
    e.type = ZInputEvent::kKeyDown;
    e.keyCode = key;
    e.modifiers = modifiers;
    const int32_t answer = edit.OnEvent(e);
    e.type = ZInputEvent::kKeyUp;
    edit.OnEvent(e);
    return answer;
  }
  static void Type(ZEdit& edit, const std::u16string& text) { TypeText(edit, text); }
  // A pointer event at a point of the edit's own pixels.
  static int32_t Pointer(ZEdit& edit, int32_t type, ZPoint at, uint8_t modifiers = 0) {
    ZInputEvent e;
    e.type = type;
    e.point = {at.x + edit.windowPosition.x, at.y + edit.windowPosition.y};
    e.modifiers = modifiers;
    return edit.OnEvent(e);
  }

  void SetClipboard(const std::u16string& text) {
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    fake.ClipboardStore().clear();
    fake.ClipboardStore()[ZClipboard::kUnicodeText] = bytes;
  }

  // Presses the first button of the next message box that opens.
  void AnswerBox() {
    Script({[](ZMessageDialog& box) { box.buttons.at(0)->Click({}); }});
  }

  ZLoggedControl* main = nullptr;
  ZPostCounter posts;
};
