#include "widgets/controls/ZKeyboard.h"

#include <algorithm>

#include "gui/ZButtonBase.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/controls/ZMaskArt.h"

namespace {

// A return arrow: a stroke down the right joined to a leftward head at its foot.
constexpr auto kEnterStream = MakeMaskStream<24, 12>(
    "....................##.."
    "....................##.."
    "....................##.."
    "....................##.."
    "....#...............##.."
    "...##...............##.."
    "..###...............##.."
    ".######################."
    ".######################."
    "..###..................."
    "...##..................."
    "....#...................");
static_assert(kEnterStream.size() == 308);

constexpr auto kBackSpaceStream = MakeMaskStream<20, 5>(
    "..#................."
    ".##................."
    "####################"
    ".##................."
    "..#.................");
static_assert(kBackSpaceStream.size() == 120);

constexpr int32_t kKeyCaptionFlags = 24;
constexpr int32_t kKeyFont = 5;
constexpr uint8_t kAllGroups = 23;
constexpr int32_t kNumbersAloneWidth = 150;
constexpr int32_t kSpacerSize = 8;
constexpr int32_t kRow = 0;
constexpr int32_t kColumn = 1;

void SetUserData(ZControl& control, int64_t value) {
  control.extensions.Add(ZControl::kHandlerValueTag, 1, static_cast<uint64_t>(value));
}

int64_t UserData(const ZControl& control) {
  return static_cast<int64_t>(control.extensions.GetValue(ZControl::kHandlerValueTag, 0));
}

bool IsLetter(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

ZKeyboard::ZKeyboard(ZControl* parent, const ZString& id, const ZCharFilter* filter,
                     bool multiLine)
    : ZControl(parent, id) {
  controlType = kEmpty;
  ZLayout* keyArea = nullptr;
  if (!multiLine) {
    editArea = new ZSideLayout(*this, ZSideLayout::kTop);  // in layouts
    buttonArea = new ZSideLayout(*this, ZSideLayout::kBottom);
    keyArea = new ZStackLayout(*this, kRow);
  } else {
    buttonArea = new ZSideLayout(*this, ZSideLayout::kBottom);
    keyArea = new ZSideLayout(*this, ZSideLayout::kBottom);
    // A multi-line field takes the room above the keys.
    editArea = new ZStackLayout(*this, kRow);
  }
  enterImage.LoadFromMemory(kEnterStream.data(), static_cast<int64_t>(kEnterStream.size()), false);
  backSpaceImage.LoadFromMemory(kBackSpaceStream.data(),
                                static_cast<int64_t>(kBackSpaceStream.size()), false);

  uint8_t groups = kAllGroups;
  if (filter != nullptr) filter->GetClass(groups);
  const bool letters = (groups & (kLetterGroup | kLetterGroupAlt)) != 0;
  const bool numbers = (groups & kNumberGroup) != 0;

  if (letters) {
    ZControl& block = AddContainer(*this, "Letters", *keyArea, 10);
    new ZStackLayout(block, kColumn);
    AddButtonLine(*this, block, "QWERTYUIOP", filter, 0, 0);
    AddButtonLine(*this, block, "ASDFGHJKL", filter, 10, 10);
    AddButtonLine(*this, block, "ZXCVBNM", filter, 20, 30);
    ZControl& bar = AddContainer(block, "SpacebarContainer", *block.layouts.back(), 100);
    new ZOccupyBorderLayout(bar, 30, 0, 40, 0);
    auto* space = new ZButton(&bar, ZString("Spacebar"), ZCaptionRef(),
                              ZClickHandler(this, &ZKeyboard::OnCharKey));
    space->SetFlag(ZControlFlag::TabStop, false);
    SetUserData(*space, 32);
    bar.SetPrimaryChild(space);
    AddSpacer(*keyArea);
  }
  if (numbers) {
    ZControl& block = AddContainer(*this, "Numbers", *keyArea, 3);
    new ZStackLayout(block, kColumn);
    for (const char* row : {"789", "456", "123", ".0-"}) AddButtonLine(*this, block, row, filter, 0, 0);
    if (!letters) block.minClientSize.x = kNumbersAloneWidth;
  }
  AddSpacer(*keyArea);

  ZControl& special = AddContainer(*this, "SpecKeys2", *keyArea, 0);
  new ZStackLayout(special, kColumn);
  ZCaptionRef back;
  back.Modify().SetAlphaMask(&backSpaceImage, 0);
  AddSpecialKey(special, "BackSpace", back, kBackSpaceKey);
  AddSpecialKey(special, "Delete", ZCaptionRef::FromText("Del", kKeyCaptionFlags), kDeleteKey);
  if (multiLine) {
    AddSpecialKey(special, "Tab", ZCaptionRef::FromText("Tab", kKeyCaptionFlags), kTabKey);
    ZCaptionRef enter = ZCaptionRef::FromText("Enter", kKeyCaptionFlags);
    enter.Modify().SetAlphaMask(&enterImage, 0);
    enter.Modify().Position = 1;
    AddSpecialKey(special, "Enter", enter, kEnterKey);
  }
}

ZKeyboard::~ZKeyboard() = default;

ZControl& ZKeyboard::AddContainer(ZControl& parent, const char* id, ZLayout& into,
                                  int32_t ratioX) {
  auto* c = new ZControl(&parent, ZString::FromUtf8(id));  // owned by its parent
  c->controlType = kEmpty;
  c->SetFlag(ZControlFlag::TabStop, false);
  c->SetFlag(ZControlFlag::PassiveState, true);
  c->layoutRatio.x = ratioX;
  into.Attach(*c);
  return *c;
}

void ZKeyboard::AddSpacer(ZLayout& into) {
  auto* spacer = new ZControl(this, ZString());
  spacer->controlType = kEmpty;
  spacer->minClientSize = {kSpacerSize, kSpacerSize};
  spacer->layoutRatio = {0, 0};
  into.Attach(*spacer);
}

ZButton& ZKeyboard::AddSpecialKey(ZControl& column, const char* id, const ZCaptionRef& caption,
                                  uint32_t code) {
  auto* key = new ZButton(&column, ZString::FromUtf8(id), caption,
                          ZClickHandler(this, &ZKeyboard::OnSpecialKey));
  key->SetFlag(ZControlFlag::TabStop, false);
  SetUserData(*key, code);
  column.layouts.back()->Attach(*key);
  return *key;
}

ZControl& ZKeyboard::AddButtonLine(ZKeyboard& keyboard, ZControl& parent, const char* text,
                                   const ZCharFilter* filter, int32_t leftInset,
                                   int32_t rightInset) {
  ZControl& row = AddContainer(parent, "ButtonLine", *parent.layouts.back(), 100);
  new ZOccupyBorderLayout(row, leftInset, 0, rightInset, 0);
  auto* keys = new ZStackLayout(row, kRow);
  for (const char* p = text; *p != 0; ++p) {
    const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(*p));
    ZString label;
    label.Append(c);
    auto* key = new ZButton(&row, ZString(), ZCaptionRef::FromString(label, kKeyCaptionFlags),
                            ZClickHandler(&keyboard, &ZKeyboard::OnCharKey));
    key->SetFlag(ZControlFlag::TabStop, false);
    key->fontIndex = kKeyFont;
    // The low 8 bits, sign-extended.
    SetUserData(*key, static_cast<int8_t>(*p));
    keys->Attach(*key);
    if (filter != nullptr && !filter->IsAllowed(c)) key->SetEnabled(false);
  }
  return row;
}

char16_t ZKeyboard::ChooseCase(char16_t key) const {
  const char16_t lower = key >= 'A' && key <= 'Z' ? static_cast<char16_t>(key + 32) : key;
  if (autoCapitalise == 0 || editField == nullptr) return caps != 0 ? key : lower;
  const ZString text = editField->GetText();
  int32_t start = editField->caret;
  if (editField->HasSelection()) {
    int32_t first = 0;
    int32_t last = 0;
    editField->GetSelection(first, last);
    start = first - 1;
  }
  start = std::min(start, text.Length() - 1);
  for (int32_t i = start; i >= 0; --i) {
    const char16_t c = text[i];
    if (IsLetter(c) || (c >= '0' && c <= '9')) return lower;
    if (c == '.' || c == '!' || c == '?') return key;
  }
  return key;
}

void ZKeyboard::Deliver(ZInputEvent& event) {
  event.point = GetCursorPosition();
  if (editField != nullptr) editField->OnEvent(event);
}

void ZKeyboard::OnCharKey(ZClickEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr || editField == nullptr) return;
  ZInputEvent event;
  event.type = ZInputEvent::kCharacter;
  event.character = ChooseCase(static_cast<char16_t>(UserData(*payload->control)));
  event.modifiers = GetModifierKeys();
  Deliver(event);
}

void ZKeyboard::OnSpecialKey(ZClickEventPayload* payload) {
  if (payload == nullptr || payload->control == nullptr || editField == nullptr) return;
  const auto code = static_cast<uint32_t>(UserData(*payload->control));
  uint8_t modifiers = GetModifierKeys();
  // A plain Tab would move the focus; Ctrl+Tab types the tab.
  if (code == kTabKey) modifiers |= ZInputEvent::kCtrl;
  for (int32_t type : {ZInputEvent::kKeyDown, ZInputEvent::kKeyUp}) {
    ZInputEvent event;
    event.type = type;
    event.keyCode = code;
    event.modifiers = modifiers;
    Deliver(event);
  }
}
