#include "widgets/controls/ZEdit.h"

#include <algorithm>

#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZButtonBase.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZNoteToFrequency.h"
#include "gui/ZWindowSystem.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZKeyboard.h"
#include "widgets/controls/ZKindHelp.h"
#include "widgets/controls/ZMaskArt.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/menus/ZMenu.h"

namespace {

// The "Key" button's pictogram: a small keyboard.
constexpr auto kKeyIconStream = MakeMaskStream<19, 11>(
    "###################"
    "#.................#"
    "#.##.##.##.##.##..#"
    "#.................#"
    "#..##.##.##.##.##.#"
    "#.................#"
    "#.##.##.##.##.##..#"
    "#.................#"
    "#....#########....#"
    "#.................#"
    "###################");
static_assert(kKeyIconStream.size() == 229);

constexpr uint32_t kInvertColor = 0xFFFFFFFFu;
// Caption text flags: single line, vertically centred; centred horizontally adds 1.
constexpr uint32_t kSingleLineCentredV = 24;
constexpr uint32_t kSingleLineTop = 0x10;
constexpr uint32_t kCentredH = 1;

// Through the text painters' form, which moves the text by the drawer's origin as every other
// shape is moved: an edit paints at its place in the window.
void DrawEditText(ZDrawer& drawer, ZFont& font, ZRect rect, const ZString& text, uint32_t flags,
                  uint32_t color) {
  drawer.AlignedTextOut(&font, rect, text, static_cast<uint8_t>(flags), color,
                        ZBlendModes::AlphaBlend);
}
constexpr int32_t kItalicFont = 2;

int32_t EditLineHeight(const ZFont& font) {
  const ZFontFace* face = font.GetFace();
  return face != nullptr ? std::max(face->GetLineHeight(), 1) : 1;
}

// Puts the drawer's clip back on every way out of a paint.
class EditClipGuard {
 public:
  explicit EditClipGuard(ZDrawer& drawer) : drawer_(drawer), saved_(drawer.GetClipRect()) {}
  ~EditClipGuard() { drawer_.SetClipRect(saved_); }
  EditClipGuard(const EditClipGuard&) = delete;
  EditClipGuard& operator=(const EditClipGuard&) = delete;

 private:
  ZDrawer& drawer_;
  ZRect saved_;
};

bool ReadEditInt(ZXMLItem& node, const char* key, int32_t& out) {
  if (!node.HasAttribute(ZXMLKey(key))) return false;
  out = node.GetAttribute().GetInt();
  return true;
}

}  // namespace

ZEdit::ZEdit(ZControl* parent, const ZString& id, const ZString& initialText, bool withKeyButton)
    : ZControl(parent, id), ownText_(initialText) {
  text = &ownText_;
  controlType = kEdit;
  layoutRatio.y = 0;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  styleBits &= static_cast<uint8_t>(~kStyleUpperCase);

  verticalBar = new ZScrollBar(this, ZString("VScrollBar"), 0, 0, 100, 0, 10);  // owned as child
  verticalBar->changeEvents[0].AddListener(this, &ZEdit::OnScrollBarChange);
  verticalBar->SetVisible(false);
  (new ZSideLayout(*this, ZSideLayout::kRight))->Attach(*verticalBar);  // in layouts

  horizontalBar = new ZScrollBar(this, ZString("HScrollBar"), 1, 0, 100, 0, 10);
  horizontalBar->changeEvents[0].AddListener(this, &ZEdit::OnScrollBarChange);
  horizontalBar->SetVisible(false);
  (new ZSideLayout(*this, ZSideLayout::kBottom))->Attach(*horizontalBar);

  if (withKeyButton) {
    keyIcon_.LoadFromMemory(kKeyIconStream.data(), static_cast<int64_t>(kKeyIconStream.size()),
                            false);
    ZCaptionRef icon;
    icon.Modify().SetAlphaMask(&keyIcon_, 0);
    keyButton = new ZButton(this, ZString("Key"), icon, ZClickHandler(this, &ZEdit::OnKeyButton));
    keyButton->controlType = kNoBackground;
    keyButton->SetFlag(ZControlFlag::TabStop, false);
    (new ZSideLayout(*this, ZSideLayout::kRight))->Attach(*keyButton);
  }
}

ZEdit::~ZEdit() {
  Stop();
  keyboardWindow_.reset();
  contextMenu_.reset();
}

// --- Text ---

bool ZEdit::SetText(const ZString& newText) {
  // The edit's selection end is the rule's anchor (-1 without a selection), its anchor the
  // rule's selection start.
  ZEditText state{*text, caret, selectionAnchor, selectionEnd, modified};
  if (!state.SetText(newText).changed) return false;
  *text = state.text;
  caret = state.caret;
  selectionAnchor = state.selectionStart;
  selectionEnd = state.selectionAnchor;
  modified = state.modified;
  RebuildLines();
  Invalidate();
  return true;
}

void ZEdit::SetReadOnly(bool on) {
  editFlags = static_cast<uint8_t>(on ? editFlags | kReadOnly : editFlags & ~kReadOnly);
  if (keyButton != nullptr) keyButton->SetVisible(!on);
}

void ZEdit::SetMultiLine(bool on) {
  editFlags = static_cast<uint8_t>(on ? editFlags | kMultiLine : editFlags & ~kMultiLine);
}

void ZEdit::SetWrap(bool on) {
  const bool was = (editFlags & kWrapLines) != 0;
  editFlags = static_cast<uint8_t>(on ? editFlags | kWrapLines : editFlags & ~kWrapLines);
  if (was != on && window != nullptr && window->HasFlag(ZControlFlag::Visible)) {
    RebuildLines();
    Invalidate();
  }
}

void ZEdit::SetMaxLength(int32_t n) {
  if (n == maxLength) return;
  maxLength = n;
  if (text->Length() > std::max(n, 0)) {
    text->Erase(std::max(n, 0), text->Length() - std::max(n, 0));
    RebuildLines();
    Invalidate();
  }
}

void ZEdit::SetFilter(const ZCharFilter& filter) {
  if (filter_ == &filter) return;
  filter_ = &filter;
  if (window == nullptr || !window->HasFlag(ZControlFlag::Visible)) return;
  if (window == this) {
    RequestRelayout();
  } else if (HasFlag(ZControlFlag::Visible)) {
    Invalidate();
    ComputePlacement();
  }
}

// --- Caret and selection ---

void ZEdit::SetCaret(int32_t index) {
  const int32_t clamped = std::clamp(index, 0, text->Length());
  if (clamped == caret) return;
  caret = clamped;
  Invalidate();
}

void ZEdit::SetSelection(int32_t anchor, int32_t end) {
  if (anchor == selectionAnchor && end == selectionEnd) return;
  selectionAnchor = anchor;
  selectionEnd = end;
  Invalidate();
}

void ZEdit::GetSelection(int32_t& first, int32_t& last) const noexcept {
  const int32_t top = text->Length() - 1;
  first = std::min(std::min(selectionAnchor, selectionEnd), top);
  last = std::min(std::max(selectionAnchor, selectionEnd) - 1, top);
}

void ZEdit::CopySettingsTo(ZEdit& other) const {
  other.SetText(*text);
  other.fontIndex = fontIndex;
  other.caret = caret;
  other.selectionAnchor = selectionAnchor;
  other.selectionEnd = selectionEnd;
  other.maxLength = maxLength;
  other.filter_ = filter_;
  other.showChar = showChar;
  other.placeholder = placeholder;
  other.minimalLineCount = minimalLineCount;
  constexpr uint8_t kCopied = kMultiLine | kWrapLines | kCenterText | kClipboardKeys;
  const bool wrapChanged = ((other.editFlags ^ editFlags) & kWrapLines) != 0;
  other.editFlags = static_cast<uint8_t>((other.editFlags & ~kCopied) | (editFlags & kCopied));
  other.minClientSize = minClientSize;
  if (wrapChanged && other.window != nullptr && other.window->HasFlag(ZControlFlag::Visible)) {
    other.RebuildLines();
    other.Invalidate();
  }
}

// --- Layout ---

ZRect ZEdit::GetTextRect(const ZRect& rect) { return rect; }

bool ZEdit::LineGeometry(ZFont*& font, ZRect& textRect, int32_t& width) {
  // The paint rectangle: the client area less the strips of the shown side controls.
  ZRect paint = clientRect;
  for (ZControl* side : {static_cast<ZControl*>(verticalBar), static_cast<ZControl*>(keyButton)}) {
    if (side != nullptr && side->HasFlag(ZControlFlag::Visible) && side->size.x > 0) {
      paint.x2 = std::min(paint.x2, side->position.x - 1);
    }
  }
  if (horizontalBar->HasFlag(ZControlFlag::Visible) && horizontalBar->size.y > 0) {
    paint.y2 = std::min(paint.y2, horizontalBar->position.y - 1);
  }
  textRect = GetTextRect(paint);
  width = textRect.x2 - textRect.x1 + 1;
  font = GetFont();
  return width > 0 && font != nullptr;
}

void ZEdit::RebuildLines() {
  if (!IsMultiLine()) {
    UpdateScrollBars();
    return;
  }
  lines.Clear();
  ZFont* font = nullptr;
  ZRect r;
  int32_t w = 0;
  if (!LineGeometry(font, r, w)) return;
  builtFont_ = font;
  builtWidth_ = w;
  builtWrap_ = (editFlags & kWrapLines) != 0;
  lines.Build(*font, *text, w - 1, builtWrap_);
  firstVisibleLine = std::max(std::min(firstVisibleLine, lines.Count() - 1), 0);
  visibleLineCount = (r.y2 - r.y1 + 1) / EditLineHeight(*font);
  UpdateScrollBars();
}

void ZEdit::RebuildLinesAfter(int32_t index, int32_t delta) {
  if (!IsMultiLine() || lines.IsEmpty()) {
    RebuildLines();
    return;
  }
  ZFont* font = nullptr;
  ZRect r;
  int32_t w = 0;
  if (!LineGeometry(font, r, w) || font != builtFont_ || w != builtWidth_ ||
      builtWrap_ != ((editFlags & kWrapLines) != 0)) {
    RebuildLines();
    return;
  }
  lines.Update(*font, *text, w - 1, (editFlags & kWrapLines) != 0, index, delta);
  firstVisibleLine = std::max(std::min(firstVisibleLine, lines.Count() - 1), 0);
  visibleLineCount = (r.y2 - r.y1 + 1) / EditLineHeight(*font);
  UpdateScrollBars();
}

void ZEdit::UpdateScrollBars() {
  if (!IsMultiLine()) {
    verticalBar->SetVisible(false);
    horizontalBar->SetVisible(false);
    return;
  }
  const bool wrap = (editFlags & kWrapLines) != 0;
  horizontalBar->SetVisible(!wrap);
  if (!wrap) {
    ZFont* font = nullptr;
    ZRect r;
    int32_t w = 0;
    LineGeometry(font, r, w);
    const int32_t widest = lines.Widest();
    const int32_t page = std::max(std::min(widest + 1, r.x2 - r.x1), 1);
    const int32_t position = std::max(std::min(widest + 1 - page, horizontalScroll), 0);
    horizontalBar->SetFields(0, widest, position, page);
    horizontalBar->SetEnabled(page <= widest);
    horizontalBar->Invalidate();
    horizontalScroll = horizontalBar->GetPosition();
  }
  const int32_t count = lines.Count();
  verticalBar->SetVisible(true);
  const int32_t page = std::max(std::min(visibleLineCount, count), 1);
  const int32_t position = std::max(std::min(count - page, firstVisibleLine), 0);
  verticalBar->SetFields(0, count - 1, position, page);
  verticalBar->SetEnabled(count > page);
  verticalBar->Invalidate();
  firstVisibleLine = verticalBar->GetPosition();
}

void ZEdit::OnScrollBarChange(ZControlEventPayload*) {
  firstVisibleLine = verticalBar->GetPosition();
  horizontalScroll = horizontalBar->GetPosition();
  Invalidate();
}

int32_t ZEdit::WidthTo(ZFont& font, const ZString& display, int32_t start, int32_t index) const {
  return ZEditLines::TextWidth(font, display, start, std::max(index - start, 0));
}

void ZEdit::EnsureCaretVisible() {
  if (!IsMultiLine()) return;
  const int32_t line = GetCaretLine();
  if (line < 0) return;
  if (line < firstVisibleLine) {
    firstVisibleLine = line;
    UpdateScrollBars();
    Invalidate();
  } else if (line >= firstVisibleLine + visibleLineCount) {
    firstVisibleLine = line - visibleLineCount + 1;
    UpdateScrollBars();
    Invalidate();
  }
  if ((editFlags & kWrapLines) != 0) return;
  ZFont* font = nullptr;
  ZRect r;
  int32_t w = 0;
  if (!LineGeometry(font, r, w)) return;
  const int32_t x = WidthTo(*font, *text, lines[line].start, caret);
  int32_t scroll = horizontalScroll;
  if (x < horizontalScroll) {
    scroll = std::max(x, 0);
  } else if (x >= horizontalScroll + w) {
    scroll = x - w + 1;
  }
  if (scroll != horizontalScroll) {
    horizontalScroll = scroll;
    UpdateScrollBars();
  }
}

int32_t ZEdit::PointToIndex(int32_t x, int32_t y) {
  if ((editFlags & kCenterText) != 0) return caret;
  ZFont* font = nullptr;
  ZRect r;
  int32_t w = 0;
  LineGeometry(font, r, w);
  if (font == nullptr) return caret;
  const ZString display = GetDisplayText();
  if (!IsMultiLine()) {
    int32_t a = x - r.x1;
    const int32_t from = std::clamp(horizontalScroll, 0, display.Length());
    if (a >= 0) {
      return from + ZEditLines::CountFittingChars(*font, display, from, display.Length() - from, a);
    }
    int32_t i = horizontalScroll;
    int32_t result = i - 1;
    while (true) {
      result = i - 1;
      if (i < 2) break;
      a += ZEditLines::TextWidth(*font, display, i - 1, 1);
      if (a >= 0) break;
      --i;
    }
    return result;
  }
  if (lines.IsEmpty()) return 0;
  const int32_t h = EditLineHeight(*font);
  const int32_t line =
      std::clamp((firstVisibleLine * h + y - r.y1) / h, 0, lines.Count() - 1);
  const ZEditLine& l = lines[line];
  return l.start + std::max(0, ZEditLines::CountFittingChars(*font, display, l.start, l.length,
                                                             x + horizontalScroll - r.x1));
}

ZString ZEdit::GetDisplayText() const {
  ZString display = *text;
  if (!IsMasked()) return display;
  const int32_t n = display.Length();
  display = ZString();
  display.Reserve(n);
  for (int32_t i = 0; i < n; ++i) display.Append(static_cast<char16_t>(showChar));
  return display;
}

// --- Painting ---

void ZEdit::Paint(ZDrawer& drawer) {
  const ZString display = GetDisplayText();
  if (display.IsEmpty() && HasSelection()) {
    selectionEnd = -1;
    selectionAnchor = caret;
    Invalidate();
  }
  ZFont* font = drawer.GetFont(fontIndex);
  uint32_t color = 0;
  drawer.GetColor(color, textColorIndex);
  ZFont* unused = nullptr;
  ZRect r;
  int32_t w = 0;
  LineGeometry(unused, r, w);
  EditClipGuard guard(drawer);
  const ZRect clip = drawer.GetClipRect().Intersect(r);
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);
  const uint32_t centred = (editFlags & kCenterText) != 0 ? kCentredH : 0;
  if (display.IsEmpty() && !IsFocused()) {
    ZFont* italic = drawer.GetFont(kItalicFont);
    if (!placeholder.IsEmpty() && italic != nullptr) {
      DrawEditText(drawer, *italic, r, placeholder, kSingleLineCentredV | centred, color);
    }
    return;
  }
  if (font == nullptr) return;
  if (IsMultiLine()) {
    PaintMultiLine(drawer, *font, display, r, color);
  } else {
    PaintSingleLine(drawer, *font, display, r, color);
  }
}

void ZEdit::PaintMultiLine(ZDrawer& drawer, ZFont& font, const ZString& display, const ZRect& r,
                           uint32_t color) {
  const uint32_t centred = (editFlags & kCenterText) != 0 ? kCentredH : 0;
  const int32_t h = EditLineHeight(font);
  const int32_t x1 = r.x1 - horizontalScroll;
  int32_t first = 0;
  int32_t last = -1;
  if (HasSelection()) GetSelection(first, last);
  const bool drawCaret = caretShown != 0 && !IsReadOnly();
  const ZPen pen{kInvertColor, 1, ZBlendModes::Invert};
  const int32_t caretLine = GetCaretLine();
  int32_t y = r.y1;
  for (int32_t i = std::max(firstVisibleLine, 0); i < lines.Count(); ++i) {
    // Lines below the text rectangle are left to the clip; the walk stops there.
    if (y > r.y2) break;
    const ZEditLine& line = lines[i];
    DrawEditText(drawer, font, ZRect{x1, y, r.x2, r.y2}, display.Mid(line.start, line.length),
                 kSingleLineTop | centred, color);
    if (HasSelection()) {
      const int32_t s = std::max(first - line.start, 0);
      const int32_t e = std::min(last - line.start, line.length - 1);
      if (e >= s) {
        const int32_t a = ZEditLines::TextWidth(font, display, line.start, s);
        const int32_t b = ZEditLines::TextWidth(font, display, line.start + s, e - s + 1);
        ZRect band{x1 + a, y, x1 + a + b - 1, y + h - 1};
        drawer.FillRectangle(band, kInvertColor, ZBlendModes::Invert);
      }
    }
    // The caret's line only: a caret at the end of a wrapped line is not drawn again at the
    // start of the next.
    if (drawCaret && i == caretLine) {
      const int32_t cx = x1 + ZEditLines::TextWidth(font, display, line.start, caret - line.start);
      drawer.Line(ZPoint{cx, y}, ZPoint{cx, y + h - 1}, pen);
    }
    y += h;
  }
}

void ZEdit::SettleSingleLineScroll(ZFont& font, const ZString& display, const ZRect& r) {
  const int32_t room = r.x2 - r.x1;
  int32_t scroll = horizontalScroll;
  if (ZEditLines::TextWidth(font, display, 0, display.Length()) < room) {
    scroll = 0;
  } else if (caret < scroll) {
    scroll = std::max(caret, 0);
  } else {
    while (scroll < display.Length() &&
           ZEditLines::TextWidth(font, display, scroll, caret - scroll) > room) {
      ++scroll;
    }
  }
  if (scroll != horizontalScroll) {
    horizontalScroll = scroll;
    UpdateScrollBars();
  }
}

void ZEdit::PaintSingleLine(ZDrawer& drawer, ZFont& font, const ZString& display, const ZRect& r,
                            uint32_t color) {
  SettleSingleLineScroll(font, display, r);
  const uint32_t centred = (editFlags & kCenterText) != 0 ? kCentredH : 0;
  const int32_t from = std::clamp(horizontalScroll, 0, display.Length());
  DrawEditText(drawer, font, r, display.Mid(from, display.Length() - from),
               kSingleLineCentredV | centred, color);
  if (HasSelection()) {
    int32_t first = 0;
    int32_t last = -1;
    GetSelection(first, last);
    const int32_t s = std::max(first - from, 0);
    const int32_t e = std::max(last - from, 0);
    if (e >= s && last >= first) {
      const int32_t a = ZEditLines::TextWidth(font, display, from, s);
      const int32_t b = ZEditLines::TextWidth(font, display, from + s, e - s + 1);
      ZRect band{r.x1 + a, r.y1, r.x1 + a + b - 1, r.y2};
      drawer.FillRectangle(band, kInvertColor, ZBlendModes::Invert);
    }
  }
  if (caretShown != 0 && !IsReadOnly()) {
    const int32_t cx = r.x1 + WidthTo(font, display, from, caret);
    drawer.Line(ZPoint{cx, r.y1}, ZPoint{cx, r.y2}, ZPen{kInvertColor, 1, ZBlendModes::Invert});
  }
}

void ZEdit::OnTimer() {
  caretShown = caretShown != 0 ? 0 : 1;
  Invalidate();
  if (window != nullptr && window->NativeRecord() != nullptr &&
      window->HasFlag(ZControlFlag::Visible)) {
    // The blink does not wait for the next GUI tick.
    window->FlushDirtyRegion();
    window->NativeRecord()->system.UpdateWindow(*window);
  }
}

void ZEdit::StartBlink() {
  caretShown = 1;
  Invalidate();
  try {
    Start(kBlinkPeriodMs);
  } catch (const ZException&) {
    // Without a timer service the caret stays shown.
  }
}

// --- Control operations ---

void ZEdit::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  int32_t v = 0;
  if (ReadEditInt(node, "wraplines", v)) SetWrap(v != 0);
  if (ReadEditInt(node, "readonly", v)) SetReadOnly(v != 0);
  if (ReadEditInt(node, "multiline", v)) SetMultiLine(v != 0);
  if (ReadEditInt(node, "centertext", v)) {
    editFlags = static_cast<uint8_t>(v != 0 ? editFlags | kCenterText : editFlags & ~kCenterText);
  }
  if (ReadEditInt(node, "maxlength", v)) SetMaxLength(v);
  if (node.HasAttribute(ZXMLKey("text"))) SetText(node.GetAttribute().ToString());
  if (ReadEditInt(node, "cursorpos", v)) SetCaret(v);
  if (node.HasAttribute(ZXMLKey("showchar"))) {
    const ZString shown = node.GetAttribute().ToString();
    if (!shown.IsEmpty()) showChar = shown[0];
  }
  int32_t first = 0;
  int32_t last = 0;
  GetSelection(first, last);
  int32_t anchor = first;
  int32_t end = last;
  const bool hasStart = ReadEditInt(node, "selectionstart", anchor);
  const bool hasEnd = ReadEditInt(node, "selectionend", end);
  if (hasStart || hasEnd || anchor != selectionAnchor || end != selectionEnd) {
    SetSelection(anchor, end);
  }
  if (node.HasAttribute(ZXMLKey("filter"))) {
    const ZString name = node.GetAttribute().ToString();
    const ZCharFilter* chosen = &ZCharFilter::Any;
    if (name.CompareNoCase(0, ZString("int"), 0, 2147483647) == 0) chosen = &ZCharFilter::Integer;
    if (name.CompareNoCase(0, ZString("float"), 0, 2147483647) == 0) chosen = &ZCharFilter::Decimal;
    SetFilter(*chosen);
  }
}

ZPoint ZEdit::GetMinimalClientSize() {
  ZPoint size = ZControl::GetMinimalClientSize();
  ZFont* font = GetFont();
  if (font != nullptr) size.y = minimalLineCount * EditLineHeight(*font);
  return size;
}

int32_t ZEdit::GetResizableAxes() { return IsMultiLine() ? 3 : 1; }

void ZEdit::ApplyStyle() {
  ZControl::ApplyStyle();
  RebuildLines();
}

void ZEdit::OnResize(ZPoint oldSize, ZPoint newSize) {
  ZControl::OnResize(oldSize, newSize);
  RebuildLines();
}

void ZEdit::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  StoreKindHelp(node, "Edit",
                "Edit control provides a standard way to specify any kind of "
                "text or numeric string. It can have a limited length or a "
                "limited set of allowed characters.");
  for (const char* line :
       {"<control>Shift+arrows/Home/End</control> modifies selection.",
        "<control>Ctrl+C</control> copies the selected text to the system clipboard.",
        "<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected "
        "text or inserting it at the current cursor position.",
        "<control>Ctrl+A</control> selects the whole text.",
        "<control>Ctrl+Tab</control> inserts a tabulation character. This combination is "
        "provided because the Tab key alone moves the keyboard focus to the next control."}) {
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(line));
  }
}

int32_t ZEdit::GetCursorAt(ZPoint, ZCursorImage**) { return kIBeamCursor; }

bool ZEdit::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(ZXMLKey("text"), ZVariant(*text));
  return true;
}

void ZEdit::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  if (node.HasAttribute(ZXMLKey("text"))) *text = node.GetAttribute().ToString();
  ZControlEventPayload payload{nullptr, this, nullptr};
  changeEvents[kStateLoadedEvent].ExecuteImmediately(&payload);
}

void ZEdit::PostChange() {
  changeEvents[0].Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}

void ZEdit::PostEnter() {
  onEnter.Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}
