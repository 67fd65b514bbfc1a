#pragma once

// ZKeyboard: the on-screen keyboard with which a user types into an edit field by mouse or
// touch. It shows the key groups its character filter allows: a letter block (three rows of
// keys and a space bar), a number block and a column of special keys (BackSpace, Delete, and
// for multi-line fields Tab and Enter). Character keys type with capitals at sentence starts;
// special keys send key strokes. Each row of character keys is a button line: a borderless
// container "ButtonLine" of plain buttons, one a character, laid out side by side between two
// insets.
//
// The owner puts the edit field into editArea and its own buttons into buttonArea, and sets
// editField; the keys are made once, at construction.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZCharFilter.h"
#include "draw/ZAlphaMask.h"
#include "gui/ZControl.h"

class ZEdit;
class ZLayout;

class ZKeyboard : public ZControl {
 public:
  // Key codes of the special keys.
  static constexpr uint32_t kBackSpaceKey = 8;
  static constexpr uint32_t kTabKey = 9;
  static constexpr uint32_t kEnterKey = 13;
  static constexpr uint32_t kDeleteKey = 46;
  // Key-group bits: letters (either bit), numbers.
  static constexpr uint8_t kLetterGroup = 1;
  static constexpr uint8_t kLetterGroupAlt = 8;
  static constexpr uint8_t kNumberGroup = 2;

  // A filter of null shows every group.
  ZKeyboard(ZControl* parent, const ZString& id, const ZCharFilter* filter, bool multiLine);
  ~ZKeyboard() override;

  // A row of character keys in parent's last layout: one button a character of text, disabled
  // when the filter rejects its character, typing through keyboard.
  static ZControl& AddButtonLine(ZKeyboard& keyboard, ZControl& parent, const char* text,
                                 const ZCharFilter* filter, int32_t leftInset,
                                 int32_t rightInset);
  // The click of a character key: types its character into the edit field.
  void OnCharKey(ZClickEventPayload* payload);
  // The click of a special key: a key down and a key up of its code into the edit field.
  void OnSpecialKey(ZClickEventPayload* payload);
  // The character a key types now: capitals at sentence starts when auto-capitalising, else by
  // caps; keys that are not letters type themselves.
  char16_t ChooseCase(char16_t key) const;

  uint8_t autoCapitalise = 1;
  uint8_t caps = 0;
  ZAlphaMask enterImage;
  ZAlphaMask backSpaceImage;
  ZLayout* editArea = nullptr;
  ZLayout* buttonArea = nullptr;
  ZEdit* editField = nullptr;

 private:
  static ZControl& AddContainer(ZControl& parent, const char* id, ZLayout& into,
                                int32_t ratioX);
  void AddSpacer(ZLayout& into);
  ZButton& AddSpecialKey(ZControl& column, const char* id, const ZCaptionRef& caption,
                         uint32_t code);
  void Deliver(ZInputEvent& event);
};
