#pragma once

// ZEdit: the text field (GUI tags "edit" and "multilineedit", control type "edit"): single- or
// multi-line, editing a ZString of its own or one its owner lends it through `text`. A
// multi-line edit breaks its text into a line table (with or without wrapping) and scrolls with
// two child scroll bars; a single-line edit scrolls while it paints and may mask its text with
// a show character. Typed and pasted characters pass a character filter; an optional "Key"
// button opens an on-screen keyboard window. The caret blinks on a 200 ms GUI timer while the
// edit has the focus.
//
// Every change made through the edit's own input posts changeEvents[0]; SetText and the saved
// state post nothing. Enter in a single-line edit and the end of the keyboard window post
// onEnter.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>

#include "core/ZCharFilter.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "draw/ZAlphaMask.h"
#include "gui/ZControl.h"
#include "gui/ZGuiTimer.h"
#include "widgets/controls/ZEditLines.h"

class ZButton;
class ZFont;
class ZKeyboard;
class ZMenu;
class ZScrollBar;

class ZEdit : public ZControl, public ZGuiTimer {
 public:
  // Flags.
  static constexpr uint8_t kWrapLines = 1;
  static constexpr uint8_t kReadOnly = 2;
  static constexpr uint8_t kMultiLine = 4;
  static constexpr uint8_t kCenterText = 8;
  static constexpr uint8_t kClipboardKeys = 16;
  static constexpr int32_t kNoMaximum = 2147483647;
  // A paste takes at most this many units of the clipboard's text.
  static constexpr int32_t kMaxPaste = 65536;
  static constexpr int32_t kBlinkPeriodMs = 200;
  // The standard "ibeam" cursor.
  static constexpr int32_t kIBeamCursor = 3;
  // The state-loaded event among the change events.
  static constexpr int32_t kStateLoadedEvent = 1;
  // Commands of the context menu.
  enum MenuCommand : int32_t { kCopy = 0, kPaste = 1, kCut = 2, kClear = 3, kSelectAll = 4 };

  ZEdit(ZControl* parent, const ZString& id, const ZString& initialText, bool withKeyButton);
  ~ZEdit() override;

  // --- Text ---
  ZString GetText() const { return *text; }
  // Nothing (false) for the same text, accented Latin letters folded; else copies it (no cut
  // to the maximum length), marks the edit modified, clamps the caret, rebuilds the lines,
  // drops the selection and repaints (ZEditText's rule). Posts nothing.
  bool SetText(const ZString& newText);
  void SetReadOnly(bool on);
  bool IsReadOnly() const noexcept { return (editFlags & kReadOnly) != 0; }
  bool IsMultiLine() const noexcept { return (editFlags & kMultiLine) != 0; }
  bool IsMasked() const noexcept { return showChar != 0 && !IsMultiLine(); }
  void SetMultiLine(bool on);
  void SetWrap(bool on);
  // A lower maximum cuts the text; caret and selection are clamped where they are used.
  void SetMaxLength(int32_t n);
  int32_t GetMaxLength() const noexcept { return maxLength; }
  void SetFilter(const ZCharFilter& filter);
  const ZCharFilter& GetFilter() const noexcept { return *filter_; }

  // --- Caret and selection ---
  // Clamped to 0 .. text length; repaints when it moved.
  void SetCaret(int32_t index);
  int32_t GetCaret() const noexcept { return caret; }
  void SetSelection(int32_t anchor, int32_t end);
  bool HasSelection() const noexcept { return selectionEnd >= 0; }
  // The inclusive range first .. last, each at most text length - 1; test HasSelection first.
  void GetSelection(int32_t& first, int32_t& last) const noexcept;

  // To another edit: text, font, caret, selection, maximum length, filter, show character,
  // placeholder, minimal line count, the multi-line, wrap, centred and clipboard-keys flags
  // and the minimal client size.
  void CopySettingsTo(ZEdit& other) const;

  // --- Layout (ZEdit.cpp) ---
  void RebuildLines();
  void UpdateScrollBars();
  int32_t GetCaretLine() const noexcept { return lines.LineOf(caret); }
  void EnsureCaretVisible();
  // A point in the control's own pixels to a text index (a centred edit answers the caret).
  int32_t PointToIndex(int32_t x, int32_t y);
  // The text, masked in a single-line edit with a show character.
  ZString GetDisplayText() const;
  // The rectangle that holds the text, from the control's paint rectangle.
  virtual ZRect GetTextRect(const ZRect& rect);

  // --- Editing (ZEditInput.cpp) ---
  // Replaces the selection (when there is one) by the character at the caret, within the
  // maximum length; posts the change.
  void InsertChar(char16_t c);
  // Removes the selected characters; posts nothing.
  void DeleteSelection();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The "Key" button: the on-screen keyboard window with a copy of the edit.
  void OpenKeyboard();
  // A keyboard under the parent whose keys type straight into this edit; the caller owns it.
  std::unique_ptr<ZKeyboard> CreateKeyboard(ZControl* parent);
  // Opens the context menu at the mouse.
  void OpenContextMenu();

  // --- Control operations ---
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  int32_t GetResizableAxes() override;
  void ApplyStyle() override;
  void OnResize(ZPoint oldSize, ZPoint newSize) override;
  void Paint(ZDrawer& drawer) override;
  void StoreHelp(ZXMLItem& node) override;
  bool HasKindHelp() const override { return true; }
  int32_t OnEvent(ZInputEvent& event) override;
  int32_t GetCursorAt(ZPoint point, ZCursorImage** custom) override;
  bool StoreControlState(ZXMLItem& node) override;
  void LoadControlState(ZXMLItem& node) override;

  // The caret blink.
  void OnTimer() override;

  // --- Members owners use ---
  // The string shown and changed; the own text unless an owner lends one (kept alive by it).
  ZString* text;
  ZString placeholder;
  int32_t textColorIndex = 0;
  uint16_t showChar = 0;
  int32_t minimalLineCount = 1;
  uint8_t editFlags = kWrapLines | kClipboardKeys;
  ZControlEvent onEnter;

  // --- State, read by tests and the keyboard ---
  ZEditLines lines;
  int32_t caret = 0;
  int32_t horizontalScroll = 0;
  int32_t firstVisibleLine = 0;
  int32_t visibleLineCount = 1;
  int32_t caretShown = 0;
  int32_t selectionAnchor = 0;
  int32_t selectionEnd = -1;
  // Set when SetText replaced the text.
  uint8_t modified = 0;
  int32_t maxLength = kNoMaximum;
  ZScrollBar* verticalBar = nullptr;
  ZScrollBar* horizontalBar = nullptr;
  ZButton* keyButton = nullptr;
  ZMenu* ContextMenu() const noexcept { return contextMenu_.get(); }
  ZControl* KeyboardWindow() const noexcept { return keyboardWindow_.get(); }
  ZEdit* TypingEdit() const noexcept { return typingEdit_; }

 protected:
  // Posts changeEvents[0] with the edit.
  void PostChange();
  void PostEnter();

 private:
  // The line table after units changed at index by delta (inserted when positive).
  void RebuildLinesAfter(int32_t index, int32_t delta);
  // Lines or the whole table, by the width and wrapping of the text rectangle.
  bool LineGeometry(ZFont*& font, ZRect& textRect, int32_t& width);
  // Width in pixels of the display text of a line from its start to an index.
  int32_t WidthTo(ZFont& font, const ZString& display, int32_t start, int32_t index) const;
  void SettleSingleLineScroll(ZFont& font, const ZString& display, const ZRect& textRect);
  void PaintMultiLine(ZDrawer& drawer, ZFont& font, const ZString& display, const ZRect& r,
                      uint32_t color);
  void PaintSingleLine(ZDrawer& drawer, ZFont& font, const ZString& display, const ZRect& r,
                       uint32_t color);
  void OnScrollBarChange(ZControlEventPayload* payload);
  void OnKeyButton(ZClickEventPayload* payload);
  void OnMenuCommand(ZControlEventPayload* payload);
  void OnKeyboardClosed(ZControlEventPayload* payload);
  void StartBlink();
  void ShowClipboardError(const class ZException& error);

  ZString ownText_;
  const ZCharFilter* filter_ = &ZCharFilter::Any;
  ZAlphaMask keyIcon_;
  std::unique_ptr<ZMenu> contextMenu_;
  std::unique_ptr<ZControl> keyboardWindow_;
  ZEdit* typingEdit_ = nullptr;
  // What the line table was built for; an edit brings it up to date only for the same.
  const ZFont* builtFont_ = nullptr;
  int32_t builtWidth_ = -1;
  bool builtWrap_ = true;
  // The left button went down in the edit and is held.
  bool leftHeld_ = false;
};
