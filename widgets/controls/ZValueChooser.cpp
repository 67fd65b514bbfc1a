// The chooser of all values of a value control: a grid of buttons when the value asks for
// columns, a window of one column per group for long or headed lists, otherwise a menu.

#include <memory>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZPopupWindow.h"
#include "gui/layouts/ZLineLayout.h"
#include "values/ZCaptionChoiceValue.h"
#include "values/ZValue.h"
#include "widgets/controls/ZStatic.h"
#include "widgets/controls/ZValueControl.h"

namespace {

constexpr int32_t kSideLeft = 0;
constexpr int32_t kSideTop = 2;
constexpr uint8_t kHeadingTextFlags = 24;
constexpr int32_t kSpacer = 8;
constexpr int32_t kItemHeight = 20;
constexpr int32_t kHeadingBorder = 10;
constexpr int32_t kMinimalRun = 5;

struct ZChoiceItem {
  int32_t index;
  ZCaptionRef caption;
  ZString text;
  ZString key;
};

ZCaptionRef ItemCaption(const ZNormalizedValue& value, int32_t index) {
  if (const auto* captions = dynamic_cast<const ZCaptionChoiceValue*>(&value)) {
    if (index < static_cast<int32_t>(captions->GetCaptions().size())) {
      return captions->StepToCaption(index);
    }
  }
  return ZCaptionRef::FromString(value.StepToDisplayText(index), ZCaption::kDefaultTextFlags);
}

// A plain text caption counts only with a text; images and documents always count.
bool CountsAsChoice(const ZCaptionRef& caption) {
  if (caption.IsEmpty()) return false;
  const ZCaption& c = caption.Get();
  return (c.ContentFlags & (ZCaption::kHasImage | ZCaption::kHasMarkup)) != 0 ||
         !caption.GetText().IsEmpty();
}

ZString FirstWord(const ZString& text) {
  const int32_t space = text.FindNoCase(ZString(" "), 0);
  return space < 0 ? text : text.Mid(0, space);
}

ZString Trimmed(const ZString& text) {
  ZString out = text;
  out.TrimLeft();
  out.TrimRight();
  return out;
}

bool HasLongRun(const std::vector<ZChoiceItem>& items) {
  int32_t run = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool same = i > 0 && !items[i].key.IsEmpty() && items[i].key == items[i - 1].key;
    run = same ? run + 1 : 1;
    if (!items[i].key.IsEmpty() && run >= kMinimalRun) return true;
  }
  return false;
}

ZControl& ChooserSpacer(ZControl& parent) {
  auto* spacer = new ZControl(&parent, ZString());  // owned by parent
  spacer->controlType = ZControl::kEmpty;
  spacer->minClientSize = ZPoint{kSpacer, kSpacer};
  return *spacer;
}

ZButton& ChoiceButton(ZControl& parent, const ZString& name, const ZCaptionRef& caption,
                      int32_t index) {
  auto* button = new ZButton(&parent, name, caption, ZClickHandler());  // owned by parent
  button->controlType = ZControl::kNoBackground;
  button->modalValue = ZValueControl::kFirstChoice + index;
  return *button;
}

ZString DecimalName(int32_t value) { return ZString::FromInteger(value, 10, 0, u'0'); }

ZString PopupName(const ZControl& control) {
  ZString name = control.id;
  name.Append(ZString("Menu"));
  return name;
}

}  // namespace

void ZValueControl::RunChoiceWindow(ZPopupWindow& window, bool relayout) {
  const int32_t result = ZValuePopups::Current().RunChoiceWindow(window);
  if (result < kFirstChoice) return;
  if (relayout) {
    ApplyIndex(result - kFirstChoice);
    return;
  }
  value_->SetStep(result - kFirstChoice);
  ExecuteOnChange();
  Refresh();
}

void ZValueControl::ShowValueChooser() {
  if (value_ == nullptr || (options & kChooserEnabled) == 0) return;
  const int32_t n = value_->GetStepCount();
  const int32_t current = CurrentIndex(*value_);
  const int32_t columns = value_->GetColumnCount();
  std::vector<ZChoiceItem> items;
  for (int32_t j = 0; j < n; ++j) {
    ZCaptionRef caption = ItemCaption(*value_, j);
    if (!CountsAsChoice(caption)) continue;
    const ZString text = caption.GetText();
    items.push_back({j, std::move(caption), text, FirstWord(text)});
  }

  if (columns > 0) {
    auto window = std::make_unique<ZPopupWindow>(*this, PopupName(*this));
    ZLayout* row = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i % static_cast<size_t>(columns) == 0) row = new ZSideLayout(*window, kSideTop);
      row->Attach(ChoiceButton(*window, DecimalName(items[i].index), items[i].caption,
                               items[i].index));
    }
    RunChoiceWindow(*window, true);
    return;
  }

  bool headingMode = false;
  for (ZChoiceItem& item : items) {
    if (item.index == current) {
      ZCaption& c = item.caption.Modify();
      c.FontIndex = kCurrentItemFont;
      c.ColorIndex = kCurrentItemColor;
    }
    if (item.text.FindNoCase(ZString(" # "), 0) >= 0) headingMode = true;
  }
  const bool grouped =
      (options & kGroupedChooser) != 0 &&
      (headingMode || (static_cast<int32_t>(items.size()) > kMaxMenuItems && HasLongRun(items)));

  if (!grouped) {
    std::vector<ZValueMenuItem> entries;
    entries.reserve(items.size());
    for (const ZChoiceItem& item : items) entries.push_back({item.caption, {}, -1, item.index});
    const int32_t menuColumns = static_cast<int32_t>(items.size()) > kMenuRowsPerColumn
                                    ? static_cast<int32_t>(items.size()) / kMenuRowsPerColumn
                                    : 1;
    openMenu.reset();
    openMenu = ZValuePopups::Current().ShowMenu(
        *this, entries, menuColumns, [this](int32_t command) { OnMenuItemChosen(command); });
    return;
  }

  auto window = std::make_unique<ZPopupWindow>(*this, PopupName(*this));
  ZLayout* column = nullptr;
  int32_t columnCount = 0;
  ZString previousHeading;
  for (size_t i = 0; i < items.size(); ++i) {
    ZChoiceItem& item = items[i];
    const ZString nextKey = i + 1 < items.size() ? items[i + 1].key : ZString();
    ZString heading;
    ZCaptionRef caption = item.caption;
    if (headingMode) {
      caption = ItemCaption(*value_, item.index);
      const int32_t mark = item.text.FindNoCase(ZString(" # "), 0);
      if (mark >= 0) {
        heading = Trimmed(item.text.Mid(0, mark));
        ZCaption& c = caption.Modify();
        c.SetText(Trimmed(item.text.Mid(mark + 3, item.text.Length())));
        c.TextCallback = nullptr;
      }
    } else {
      heading = item.key;
      const int32_t keyLength = item.key.Length();
      if (item.text.Length() > keyLength + 1) {
        const char16_t first = item.text.At(keyLength + 1);
        if ((first >= u'A' && first <= u'Z') || (first >= u'0' && first <= u'9')) {
          ZCaption& c = caption.Modify();
          c.SetText(item.text.Mid(keyLength + 1, item.text.Length()));
          c.TextCallback = nullptr;
        }
      }
    }
    const bool sameNextKey = !nextKey.IsEmpty() && nextKey == item.key;
    const bool startColumn =
        column == nullptr ||
        (!(heading == previousHeading) && (headingMode || columnCount >= 2 || sameNextKey));
    if (startColumn) {
      if (column != nullptr) (new ZSideLayout(*window, kSideLeft))->Attach(ChooserSpacer(*window));
      column = new ZSideLayout(*window, kSideLeft);
      columnCount = 0;
      const ZString shown = headingMode || sameNextKey ? heading : ZString();
      auto* title = new ZStatic(window.get(), ZString(),
                                ZCaptionRef::FromString(shown, kHeadingTextFlags), false);
      title->layoutPlacement = 0;
      title->layoutBorder.x = kHeadingBorder;
      title->SetFontIndex(kHeadingFont);
      title->layoutRatio = ZPoint{0, 0};
      column->Attach(*title);
      column->Attach(ChooserSpacer(*window));
    }
    ZButton& button = ChoiceButton(*window, DecimalName(static_cast<int32_t>(i)), caption,
                                   item.index);
    button.minClientSize.y = kItemHeight;
    column->Attach(button);
    ++columnCount;
    previousHeading = heading;
  }
  RunChoiceWindow(*window, false);
}

void ZValueControl::OnMenuItemChosen(int32_t command) {
  if (command < 0 || value_ == nullptr) return;
  ApplyIndex(command);
}
