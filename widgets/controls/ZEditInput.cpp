// ZEdit's input: pointer, focus and keys, the editing operations, the clipboard, the context
// menu and the on-screen keyboard window.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFoldAccent.h"
#include "draw/ZFont.h"
#include "gui/ZButtonBase.h"
#include "gui/ZClipboard.h"
#include "gui/layouts/ZLayout.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZKeyboard.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/dialogs/ZMessageDialog.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"

namespace {

enum Key : uint32_t {
  kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kPageUp = 33, kPageDown = 34, kEnd = 35,
  kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46, kKeyA = 65,
  kKeyC = 67, kKeyV = 86, kF1 = 112,
};

constexpr int32_t kLargeFont = 4;
constexpr uint8_t kModifierKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;

bool IsWordChar(char16_t c) {
  const char16_t f = FoldAccent(c);
  return (f >= '0' && f <= '9') || (f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z');
}

// Ctrl held, whatever else is.
bool CtrlHeld(const ZInputEvent& e) { return (e.modifiers & ZInputEvent::kCtrl) != 0; }
bool Shift(const ZInputEvent& e) { return (e.modifiers & ZInputEvent::kShift) != 0; }

}  // namespace

// --- Editing operations ---

void ZEdit::InsertChar(char16_t c) {
  const bool hadSelection = HasSelection();
  DeleteSelection();
  // Every typed insertion keeps to the maximum length; a replaced selection is still a change.
  if (text->Length() >= maxLength) {
    if (!hadSelection) return;
    EnsureCaretVisible();
    Invalidate();
    PostChange();
    return;
  }
  const int32_t at = std::min(caret, text->Length());
  ZString unit;
  unit.Append(c);
  text->ReplaceAt(at, 0, unit);
  caret = at + 1;
  selectionAnchor = caret;
  RebuildLinesAfter(at, 1);
  EnsureCaretVisible();
  Invalidate();
  PostChange();
}

void ZEdit::DeleteSelection() {
  if (!HasSelection()) return;
  int32_t first = 0;
  int32_t last = 0;
  GetSelection(first, last);
  const int32_t count = last - first + 1;
  if (count > 0 && first >= 0) text->Erase(first, count);
  SetCaret(first);
  selectionAnchor = caret;
  selectionEnd = -1;
  if (count > 0 && first >= 0) {
    RebuildLinesAfter(first, -count);
  } else {
    RebuildLines();
  }
}

void ZEdit::ShowClipboardError(const ZException& error) {
  ZMessageDialog::ShowError(this, ZCaptionRef::FromString(error.GetMessage(), 0));
}

void ZEdit::CopyToClipboard() {
  // A masked edit never gives its real text away.
  if (!HasSelection() || IsMasked()) return;
  int32_t first = 0;
  int32_t last = 0;
  GetSelection(first, last);
  const ZString selected = first >= 0 && last >= first ? text->Mid(first, last - first + 1)
                                                       : ZString();
  try {
    ZClipboard::CopyText(selected);
  } catch (const ZException& e) {
    ShowClipboardError(e);
  }
}

void ZEdit::PasteFromClipboard() {
  ZString pasted;
  try {
    pasted = ZClipboard::PasteText();
  } catch (const ZException& e) {
    ShowClipboardError(e);
    return;
  }
  if (pasted.Length() > kMaxPaste) pasted = pasted.Mid(0, kMaxPaste);
  if (HasSelection()) {
    DeleteSelection();
    Invalidate();
  }
  if (text->Length() >= maxLength) return;
  if (!IsMultiLine()) {
    for (int32_t i = 0; i < pasted.Length(); ++i) {
      if (pasted[i] <= 32 && pasted[i] != 32) pasted.ReplaceAt(i, 1, ZString(" "));
    }
  }
  if (filter_ != &ZCharFilter::Any) pasted = filter_->Filter(pasted);
  const int32_t room = maxLength - text->Length();
  if (pasted.Length() > room) pasted = pasted.Mid(0, room);
  const int32_t at = std::min(caret, text->Length());
  text->ReplaceAt(at, 0, pasted);
  SetCaret(caret + pasted.Length());
  selectionAnchor = caret;
  RebuildLinesAfter(at, pasted.Length());
  EnsureCaretVisible();
  Invalidate();
  PostChange();
}

// --- Context menu ---

void ZEdit::OpenContextMenu() {
  contextMenu_.reset();
  try {
    contextMenu_ = std::make_unique<ZMenu>(this);
  } catch (const ZException&) {
    return;
  }
  const bool selected = HasSelection();
  const bool clipboardKeys = (editFlags & kClipboardKeys) != 0;
  struct Entry {
    const char* text;
    int32_t icon;
    MenuCommand command;
    bool present;
    bool enabled;
  } entries[] = {
      {"Copy", 63, kCopy, true, clipboardKeys && selected && !IsMasked()},
      {"Paste", 64, kPaste, !IsReadOnly(), clipboardKeys},
      {"Cut", 13, kCut, !IsReadOnly(), selected && !IsMasked()},
      {"Clear", 50, kClear, !IsReadOnly(), !text->IsEmpty()},
      {"Select all", 49, kSelectAll, true, true},
  };
  for (const Entry& e : entries) {
    if (!e.present) continue;
    contextMenu_->AddItem(ZMenuItem::InitText(ZString::FromCString(e.text), e.icon, e.command, false))
        .SetEnabled(e.enabled);
  }
  contextMenu_->changeEvents[2].AddListener(this, &ZEdit::OnMenuCommand);
  contextMenu_->ShowWindow();
}

void ZEdit::OnMenuCommand(ZControlEventPayload*) {
  if (contextMenu_ == nullptr) return;
  switch (contextMenu_->chosenCommand) {
    case kCopy:
      CopyToClipboard();
      break;
    case kPaste:
      PasteFromClipboard();
      break;
    case kCut:
      if (IsMasked()) break;
      CopyToClipboard();
      DeleteSelection();
      selectionAnchor = caret;
      selectionEnd = -1;
      Invalidate();
      PostChange();
      break;
    case kClear:
      SetText(ZString());
      Invalidate();
      PostChange();
      break;
    case kSelectAll:
      selectionAnchor = 0;
      selectionEnd = kNoMaximum;
      Invalidate();
      break;
    default:
      break;
  }
}

// --- The on-screen keyboard ---

void ZEdit::OnKeyButton(ZClickEventPayload*) { OpenKeyboard(); }

std::unique_ptr<ZKeyboard> ZEdit::CreateKeyboard(ZControl* parent) {
  auto keyboard = std::make_unique<ZKeyboard>(parent, ZString("Keyboard"), filter_, IsMultiLine());
  keyboard->editField = this;
  return keyboard;
}

void ZEdit::OpenKeyboard() {
  typingEdit_ = nullptr;
  keyboardWindow_.reset();
  auto keyboard = std::make_unique<ZKeyboard>(GuiRoot(), ZString("Keyboard"), filter_,
                                              IsMultiLine());
  keyboard->controlType = kWindow;
  auto* typing = new ZEdit(keyboard.get(), ZString("Edit"), *text, false);  // owned by the window
  typing->fontIndex = kLargeFont;
  CopySettingsTo(*typing);
  typing->layoutRatio.y = IsMultiLine() ? 100 : 0;
  keyboard->editArea->Attach(*typing);
  keyboard->editField = typing;
  auto* close = new ZButton(keyboard.get(), ZString("Close"), ZButton::kClose);
  close->SetFlag(ZControlFlag::TabStop, false);
  keyboard->buttonArea->Attach(*close);
  ZKeyboard& k = *keyboard;
  keyboardWindow_ = std::move(keyboard);
  typingEdit_ = typing;
  k.InitAsWindow(window, ZString("Keyboard"), false, {0, 0}, {0, 0}, false);
  k.captionType = 0;
  // The typing edit holds a copy of this edit's text, never a stored one.
  k.SetFlag(ZControlFlag::AutoSaveState, false);
  k.SetFlag(ZControlFlag::SaveSubControlState, false);
  k.UpdateLayout();
  if (window != nullptr) k.PopupAt(*this, false);
  k.changeEvents[2].AddListener(this, &ZEdit::OnKeyboardClosed);
  typing->SetFocus();
  k.ShowWindow();
}

void ZEdit::OnKeyboardClosed(ZControlEventPayload*) {
  if (typingEdit_ == nullptr) return;
  typingEdit_->CopySettingsTo(*this);
  PostChange();
  PostEnter();
}

// --- Input ---

int32_t ZEdit::OnEvent(ZInputEvent& event) {
  const ZPoint local{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const auto extend = [&] {
    if (Shift(event)) {
      SetSelection(selectionAnchor, caret);
    } else if (HasSelection()) {
      SetSelection(caret, -1);
    } else {
      selectionAnchor = caret;
    }
  };
  const auto caretMove = [&](int32_t index) {
    SetCaret(index);
    extend();
    EnsureCaretVisible();
    return 1;
  };
  const auto editEnd = [&] {
    selectionAnchor = caret;
    selectionEnd = -1;
    EnsureCaretVisible();
    Invalidate();
    PostChange();
    return 1;
  };
  // The caret keeps its x as nearly as the target line allows.
  const auto verticalMove = [&](int32_t target) {
    ZFont* font = GetFont();
    const int32_t line = GetCaretLine();
    if (font == nullptr || line < 0) return 1;
    const ZEditLine& from = lines[line];
    const int32_t x = ZEditLines::TextWidth(*font, *text, from.start, caret - from.start);
    const ZEditLine& to = lines[target];
    return caretMove(to.start + ZEditLines::CountFittingChars(*font, *text, to.start, to.length, x));
  };
  const bool readOnly = IsReadOnly();
  const bool multi = IsMultiLine();
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      StartBlink();
      leftHeld_ = true;
      SetCaret(PointToIndex(local.x, local.y));
      extend();
      EnsureCaretVisible();
      return 1;
    case ZInputEvent::kLeftUp:
      leftHeld_ = false;
      return ZControl::OnEvent(event);
    case ZInputEvent::kRightDown:
      return 1;
    case ZInputEvent::kRightUp:
      OpenContextMenu();
      return 1;
    case ZInputEvent::kLeftDoubleClick: {
      SetCaret(PointToIndex(local.x, local.y));
      int32_t anchor = caret;
      int32_t end = caret;
      while (anchor > 0 && IsWordChar((*text)[anchor - 1])) --anchor;
      while (end < text->Length() && IsWordChar((*text)[end])) ++end;
      selectionAnchor = anchor;
      selectionEnd = end;
      EnsureCaretVisible();
      Invalidate();
      return 1;
    }
    case ZInputEvent::kMouseMove:
      if (!leftHeld_ || (event.modifiers & ZInputEvent::kLeftButton) == 0) {
        leftHeld_ = false;
        return ZControl::OnEvent(event);
      }
      SetCaret(PointToIndex(local.x, local.y));
      SetSelection(selectionAnchor, caret);
      EnsureCaretVisible();
      return 1;
    case ZInputEvent::kMouseWheel:
      if ((event.modifiers & kModifierKeys) == 0 && multi) return SendEventTo(*verticalBar, event);
      return ZControl::OnEvent(event);
    case ZInputEvent::kFocusGained:
      StartBlink();
      return ZControl::OnEvent(event);
    case ZInputEvent::kFocusLost:
      caretShown = 0;
      Invalidate();
      Stop();
      leftHeld_ = false;
      return ZControl::OnEvent(event);
    case ZInputEvent::kKeyDown:
      break;
    case ZInputEvent::kKeyUp:
      if (readOnly) return ZControl::OnEvent(event);
      switch (event.keyCode) {
        case kEnter:
          if (multi || onEnter.ListenerCount() > 0) return 1;
          return ZControl::OnEvent(event);
        case kEscape:
          return ZControl::OnEvent(event);
        case kUp:
        case kDown:
          return multi ? 1 : ZControl::OnEvent(event);
        case kF1:
          ShowHelpFor(0, this);
          return 1;
        default:
          return 1;
      }
    case ZInputEvent::kCharacter:
      if (readOnly) return 1;
      if (text->Length() < maxLength && event.character >= 32 &&
          filter_->IsAllowed(event.character)) {
        InsertChar(event.character);
      }
      return 1;
    default:
      return ZControl::OnEvent(event);
  }

  // Key down.
  const int32_t line = GetCaretLine();
  switch (event.keyCode) {
    case kBackspace:
      if (readOnly) return ZControl::OnEvent(event);
      if (HasSelection()) {
        DeleteSelection();
      } else if (caret >= 1) {
        const int32_t at = caret - 1;
        text->Erase(at, 1);
        caret = at;
        RebuildLinesAfter(at, -1);
      }
      return editEnd();
    case kTab:
      if (readOnly || !CtrlHeld(event)) return ZControl::OnEvent(event);
      InsertChar(u'\t');
      return 1;
    case kEnter:
      if (readOnly) return ZControl::OnEvent(event);
      if (multi) {
        InsertChar(u'\n');
        return 1;
      }
      PostEnter();
      return onEnter.ListenerCount() > 0 ? 1 : ZControl::OnEvent(event);
    case kEscape:
      return ZControl::OnEvent(event);
    case kPageUp:
      if (!multi) return ZControl::OnEvent(event);
      if (line <= 0) return 1;
      return verticalMove(std::max(line - visibleLineCount, 0));
    case kPageDown:
      if (!multi) return ZControl::OnEvent(event);
      if (line < 0 || line >= lines.Count() - 1) return 1;
      return verticalMove(std::min(line + visibleLineCount, lines.Count() - 1));
    case kEnd:
      if (!multi || line < 0) return caretMove(text->Length());
      return caretMove(lines[line].start + lines[line].length);
    case kHome:
      if (!multi || line < 0) return caretMove(0);
      return caretMove(lines[line].start);
    case kLeft:
    case kRight: {
      const bool left = event.keyCode == kLeft;
      int32_t index;
      if ((event.modifiers & ZInputEvent::kCtrl) == 0) {
        index = left ? caret - 1 : caret + 1;
      } else if (left) {
        index = 0;
        for (int32_t i = caret - 2; i >= 0; --i) {
          if ((*text)[i] <= 32) {
            index = i + 1;
            break;
          }
        }
      } else {
        index = std::max(text->Length(), caret + 1);
        for (int32_t i = caret + 1; i < text->Length(); ++i) {
          if ((*text)[i] <= 32) {
            index = i;
            break;
          }
        }
      }
      SetCaret(index);
      if (Shift(event)) {
        SetSelection(selectionAnchor, caret);
      } else {
        if (HasSelection()) {
          SetCaret(left ? std::min(selectionAnchor, selectionEnd)
                        : std::max(selectionAnchor, selectionEnd));
        }
        SetSelection(caret, -1);
        selectionAnchor = caret;
      }
      EnsureCaretVisible();
      return 1;
    }
    case kUp:
      if (!multi) return ZControl::OnEvent(event);
      if (line <= 0) return 1;
      return verticalMove(line - 1);
    case kDown:
      if (!multi) return ZControl::OnEvent(event);
      if (line < 0 || line >= lines.Count() - 1) return 1;
      return verticalMove(line + 1);
    case kDelete:
      if (readOnly) return ZControl::OnEvent(event);
      if (HasSelection()) {
        DeleteSelection();
      } else if (caret < text->Length()) {
        text->Erase(caret, 1);
        RebuildLinesAfter(caret, -1);
      }
      return editEnd();
    case kKeyA:
      if (CtrlHeld(event)) {
        selectionAnchor = 0;
        SetCaret(text->Length());
        SetSelection(0, caret);
        Invalidate();
      }
      return 1;
    case kKeyC:
      if (CtrlHeld(event) && (editFlags & kClipboardKeys) != 0) CopyToClipboard();
      return 1;
    case kKeyV:
      if (CtrlHeld(event) && (editFlags & kClipboardKeys) != 0 && !readOnly) PasteFromClipboard();
      return 1;
    default:
      return readOnly ? ZControl::OnEvent(event) : 1;
  }
}
