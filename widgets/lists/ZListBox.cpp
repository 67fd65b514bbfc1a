#include "widgets/lists/ZListBox.h"

#include <algorithm>
#include <memory>

#include "draw/ZDrawer.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZDescriptionReader.h"
#include "widgets/controls/ZScrollBar.h"
#include "widgets/lists/ZListPainter.h"
#include "widgets/menus/ZMenuItem.h"

ZListBox::ZListBox(ZControl* parent, const ZString& id, ZListModel* model, bool ownsModel)
    : ZListControl(parent, id), model_(model) {
  if (!ownsModel) options &= static_cast<uint8_t>(~kOwnsModel);
  rowHeightMetric = ZStyle::kDefaultListBoxItemHeight;
  checkWidthMetric = ZStyle::kListBoxItemCheckBoxSize;
  vScrollBar->changeEvents[0].AddListener(this, &ZListBox::OnScrolled);
}

ZListBox::~ZListBox() {
  if ((options & kOwnsModel) != 0) delete model_;
}

void ZListBox::SetModel(ZListModel* model, bool owns) {
  if (model == model_) return;
  if ((options & kOwnsModel) != 0) delete model_;
  model_ = model;
  options = static_cast<uint8_t>(owns ? (options | kOwnsModel) : (options & ~kOwnsModel));
}

void ZListBox::OnScrolled(ZControlEventPayload*) { Invalidate(); }

ZListItem* ZListBox::GetItem(int32_t index) const noexcept {
  return index >= 0 && index < GetCount() ? model_->GetItem(index) : nullptr;
}

// --- Selection, marks and checks ---

void ZListBox::WriteCurrent(int32_t index) {
  *selection_ = index;
  changed = true;
}

void ZListBox::BindSelection(int32_t* owned) {
  changed = true;
  int32_t* next = owned != nullptr ? owned : &ownSelection_;
  if (next == selection_) return;
  selection_ = next;
  Invalidate();
}

void ZListBox::SetSelection(int32_t index, bool notify) {
  if (model_ == nullptr || index < 0 || index >= GetCount()) return;
  changed = true;
  if (*selection_ == index) return;
  *selection_ = index;
  anchor = index;
  Invalidate();
  ScrollToIndex(index);
  if (notify) PostListEvent(changedEvent);
}

void ZListBox::SelectItem(int32_t index, bool notify) {
  if (!IsMultiSelect()) {
    SetSelection(index, notify);
    return;
  }
  if (model_ == nullptr || index < 0 || index >= GetCount()) return;
  if (*selection_ != index) {
    WriteCurrent(index);
    anchor = index;
    Invalidate();
    ScrollToIndex(index);
  }
  SetAllMarked(false, false);
  SetMarkedQuiet(index, true);
  if (notify) PostListEvent(changedEvent);
}

uint8_t ZListBox::GetItemState(int32_t index) const noexcept {
  const ZListItem* item = GetItem(index);
  return item != nullptr ? item->GetState() : ZListItem::kEnabled;
}

void ZListBox::SetMarkedQuiet(int32_t index, bool marked) {
  ZListItem* item = GetItem(index);
  if (item == nullptr || item->GetMarked() == marked) return;
  item->SetMarked(marked);
  InvalidateItem(index);
}

void ZListBox::SetItemMarked(int32_t index, bool marked, bool notify) {
  ZListItem* item = GetItem(index);
  if (!IsMultiSelect() || item == nullptr || item->GetMarked() == marked) return;
  SetMarkedQuiet(index, marked);
  if (notify) PostListEvent(changedEvent);
}

void ZListBox::SetAllMarked(bool marked, bool notify) {
  if (!IsMultiSelect() || model_ == nullptr) return;
  for (int32_t i = 0; i < GetCount(); ++i) model_->GetItem(i)->SetMarked(marked);
  if (notify) PostListEvent(changedEvent);
  Invalidate();
}

bool ZListBox::AreAllMarked() const noexcept {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (!model_->GetItem(i)->GetMarked()) return false;
  }
  return true;
}

void ZListBox::SetItemCheck(int32_t index, int32_t check, bool notify) {
  ZListItem* item = GetItem(index);
  if (item == nullptr || item->GetCheck() == (check & ZListItem::kCheckMask)) return;
  item->SetCheck(check);
  InvalidateItem(index);
  if (notify) checkEvent.Post(&ZEventQueue::Global(), ZListCheckPayload{nullptr, this, item});
}

void ZListBox::SetCheckOfMarked(int32_t check, bool notify) {
  if (!IsMultiSelect()) return;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const ZListItem* item = model_->GetItem(i);
    if (item->GetMarked() && item->GetEnabled()) SetItemCheck(i, check, notify);
  }
  Invalidate();
}

void ZListBox::ToggleItemCheck(int32_t index, bool notify) {
  const ZListItem* item = GetItem(index);
  if (item == nullptr) return;
  const int32_t check = item->GetCheck() == 0 ? 1 : 0;
  if (IsMultiSelect() && item->GetMarked()) {
    SetCheckOfMarked(check, notify);
  } else if (item->GetEnabled()) {
    SetItemCheck(index, check, notify);
  }
}

int32_t ZListBox::FindItemByText(const ZString& text) const {
  if (text.IsEmpty() || GetCount() == 0 || !model_->GetItem(0)->IsIdentifiedByText()) return -1;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (ZString::CompareNoCase(model_->GetItem(i)->GetText().Ref(), text.Ref()) == 0) return i;
  }
  return -1;
}

// --- Layout ---

void ZListBox::MeasureRowHeight() {
  // The check size first: measured rows leave room for it.
  ZStyle* style = GetStyle();
  if (style != nullptr) checkWidth = style->ScaleX(style->GetMetric(checkWidthMetric));
  if (itemHeight < 1) {
    const int32_t width = clientRect.Width();
    const int32_t available = width >= 2 ? width : 0;  // 0: unlimited
    int32_t tallest = 0;
    if (GetCount() > 0) {
      const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this);
      const int32_t checkRoom = 2 * checkMargin + checkWidth;
      for (int32_t i = 0; i < GetCount(); ++i) {
        ZListItem& item = *model_->GetItem(i);
        int32_t w = available;
        if (w > 0 && HasItemChecks() && item.GetHasCheckBox()) w = std::max(w - checkRoom, 1);
        passRow_ = i;
        tallest = std::max(tallest, item.Measure(*this, *drawer, w, i == *selection_));
      }
      passRow_ = -1;
    }
    rowHeight = tallest;
  } else {
    rowHeight = RequestedRowHeight();
  }
  rowHeight = std::max(rowHeight, MinimumRowHeight());
}

void ZListBox::NoteCaptionWidth(int32_t width) noexcept {
  if (passRow_ >= 0 && passRow_ < static_cast<int32_t>(passWidths_.size()))
    passWidths_[static_cast<size_t>(passRow_)] = width;
}

void ZListBox::UpdateLayoutValues() {
  MeasureRowHeight();
  columns = std::max(columns, 1);
  columnWidth = clientRect.Width() / columns;
}

void ZListBox::ComputeColumnCount() {
  const int32_t n = GetCount();
  if (n <= 1) {
    columns = 1;
    return;
  }
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this);
  int32_t widest = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t w = i < static_cast<int32_t>(passWidths_.size()) ? passWidths_[i] : -1;
    if (w < 0) {
      const ZCaptionRef caption = model_->GetItem(i)->GetCaption();
      if (caption.IsEmpty()) continue;
      int32_t h = 0;
      ZCaption::MeasureSize(caption, *drawer, w, h);
    }
    widest = std::max(widest, w);
  }
  columns = std::max(std::min(n, clientRect.Width() / (widest + 20)), 1);
}

void ZListBox::UpdateScrollBar() {
  const int32_t lines = (GetCount() + columns - 1) / columns;
  const int32_t total = rowHeight * lines;
  int32_t position = vScrollBar->GetPosition();
  if (position < 0) {
    position = lastValidPosition_;
  } else {
    lastValidPosition_ = position;
  }
  const int32_t page = std::max(std::min(total, clientRect.Height()), 1);
  position = std::max(std::min(position, total - page), 0);
  vScrollBar->SetRange(0, total - 1, position, page, false);
  vScrollBar->Invalidate();
}

void ZListBox::AddSeparator() {
  auto* array = dynamic_cast<ZListItemArray*>(model_);
  // The array must own the row it is given.
  if (array == nullptr || !array->OwnsItems() || array->GetCount() == 0) return;
  auto rule = std::make_unique<ZMenuItem>(ZMenuItem::MarkupCaption(ZString("<hline>")), 0);
  rule->SetEnabled(false);
  array->Append(rule.release());
}

void ZListBox::Actualise() {
  if (model_ == nullptr) {
    vScrollBar->SetRange(0, 1, 0, 1, false);
    vScrollBar->Invalidate();
    vScrollBar->SetFlag(ZControlFlag::Enabled, false);
  } else {
    model_->Update();
    const int32_t n = GetCount();
    if (*selection_ < 0) WriteCurrent(0);
    if ((options & kSkipDisabled) != 0) {
      while (*selection_ < n && !model_->GetItem(*selection_)->GetEnabled()) ++*selection_;
    }
    if (*selection_ >= n) WriteCurrent(std::max(n - 1, 0));
    const bool countColumns = (options & kComputeColumnCount) != 0 && n > 1;
    passWidths_.assign(countColumns ? static_cast<size_t>(n) : 0, -1);
    UpdateLayoutValues();
    if ((options & kComputeColumnCount) != 0) ComputeColumnCount();
    passWidths_.clear();
    columns = std::max(columns, 1);
    columnWidth = clientRect.Width() / columns;
    UpdateScrollBar();
    if (IsMultiSelect() && (options & kKeepMark) != 0 && n > 0) {
      bool anyMarked = false;
      for (int32_t i = 0; i < n && !anyMarked; ++i) anyMarked = model_->GetItem(i)->GetMarked();
      if (!anyMarked) model_->GetItem(*selection_)->SetMarked(true);
    }
  }
  if (pendingScrollRow >= 0) {
    const int32_t row = pendingScrollRow;
    pendingScrollRow = -1;
    ScrollToIndex(row);
  }
  Invalidate();
}

void ZListBox::ScrollToIndex(int32_t index) {
  const int32_t n = GetCount();
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  if (rowHeight < 1) {
    pendingScrollRow = index;
    return;
  }
  const int32_t line = columns >= 2 ? index / columns : index;
  const int32_t top = line * rowHeight;
  const int32_t bottom = top + rowHeight - 1;
  const int32_t position = vScrollBar->GetPosition();
  const int32_t page = vScrollBar->GetPage();
  if (top < position || bottom > position + page) {
    int32_t next = top < position || page < rowHeight ? top : bottom - page;
    if (next < vScrollBar->GetMinimum()) {
      next = vScrollBar->GetMinimum();
    } else if (next + page - 1 > vScrollBar->GetMaximum()) {
      next = vScrollBar->GetMaximum() - page + 1;
    }
    if (vScrollBar->SetPosition(next, true)) vScrollBar->Invalidate();
  }
  Invalidate();
}

void ZListBox::InvalidateItem(int32_t index) {
  const ZRect rect = GetRowRect(index);
  if (!rect.IsEmpty()) InvalidateArea(rect);
}

ZRect ZListBox::GetRowRect(int32_t index) const noexcept {
  if (index < 0 || index >= GetCount()) return ZRect{0, 0, -1, -1};
  const int32_t column = columns >= 2 ? index % columns : 0;
  const int32_t line = columns >= 2 ? index / columns : index;
  const int32_t x = clientRect.x1 + column * columnWidth;
  const int32_t y = clientRect.y1 + line * rowHeight - ScrollPosition();
  return {x, y, x + columnWidth - 1, y + rowHeight - 1};
}

int32_t ZListBox::IndexAt(ZPoint point) const noexcept {
  const int32_t n = GetCount();
  if (n == 0 || rowHeight < 1 || columnWidth < 1) return -1;
  const int32_t y = point.y + ScrollPosition() - clientRect.y1;
  if (y < 0) return -1;  // above the rows (division would round toward row 0)
  const int32_t column = std::clamp((point.x - clientRect.x1) / columnWidth, 0, columns - 1);
  const int32_t index = column + columns * (y / rowHeight);
  return index < 0 || index >= n ? -1 : index;
}

ZRect ZListBox::CheckSquare(const ZRect& row) const noexcept {
  const int32_t x = row.x1 + checkMargin;
  const int32_t y = row.y1 + rowHeight / 2 - checkWidth / 2;
  return {x, y, x + checkWidth - 1, y + checkWidth - 1};
}

// --- Control operations ---

void ZListBox::LoadFromDescription(ZXMLItem& node) {
  ZListControl::LoadFromDescription(node);
  ZDescriptionReader in(node);
  const auto option = [&](const char* key, uint8_t bit) {
    bool present = false;
    const bool on = in.Truth(key, present);
    if (present) options = static_cast<uint8_t>(on ? (options | bit) : (options & ~bit));
  };
  option("multiselect", kMultiSelect);
  option("selectonmove", kSelectOnMove);
  option("itemmovable", kItemsMovable);
  option("computecolumncount", kComputeColumnCount);
  in.Count("columncount", columns, kMaxDescribedRows);
  in.Count("columnwidth", columnWidth, ZDescriptionReader::kMaxExtent);
  ApplySelectedAttribute(node);
}

void ZListBox::ApplySelectedAttribute(ZXMLItem& node) {
  int32_t selected = 0;
  if (ZDescriptionReader(node).Int("selected", selected) && selected >= 0 &&
      selected < GetCount()) {
    SetSelection(selected, false);
    ScrollToIndex(selected);
  }
}

ZPoint ZListBox::GetMinimalClientSize() {
  UpdateLayoutValues();
  return {(2 * checkMargin + checkWidth) * columns, minVisibleRows * rowHeight};
}

void ZListBox::ApplyStyle() {
  ZControl::ApplyStyle();
  moveSource = -1;
  Actualise();
}

void ZListBox::Paint(ZDrawer& drawer) {
  if (model_ == nullptr) return;
  model_->Update();
  if (rowHeight < 1) return;
  const ZRect saved = drawer.GetClipRect();
  const ZRect clip = saved.Intersect(clientRect);
  if (clip.IsEmpty()) return;
  drawer.SetClipRect(clip);
  const int32_t n = GetCount();
  for (int32_t index = (ScrollPosition() / rowHeight) * columns; index < n; ++index) {
    const ZRect rect = GetRowRect(index);
    if (rect.y1 > clientRect.y2) break;
    const ZRect visible = rect.Intersect(clip);
    if (visible.IsEmpty()) continue;
    drawer.SetClipRect(visible);
    PaintItem(drawer, rect, index);
  }
  drawer.SetClipRect(saved);
}

void ZListBox::PaintItem(ZDrawer& drawer, const ZRect& rect, int32_t index) {
  ZListItem* item = GetItem(index);
  if (item == nullptr) return;
  uint8_t state = item->GetState();
  const bool selected = index == *selection_;
  if (!IsMultiSelect() && selected) state |= ZListItem::kMarked;
  uint8_t paintState = static_cast<uint8_t>(GetPaintState());
  if (!item->GetEnabled()) paintState = static_cast<uint8_t>(paintState & ~1u);
  if (item->Paint(*this, drawer, rect, index, paintState)) return;
  uint8_t saved = 0;
  drawer.GetPaintState(saved);
  drawer.SetPaintState(paintState);
  uint32_t fill = 0;
  uint32_t frame = 0;
  ZRect area = rect;
  if (item->GetColors(*this, state, rect, fill, frame)) {
    if ((fill >> 24) != 0) drawer.FillRectangle(area, fill, ZBlendModes::AlphaBlend);
    if ((frame >> 24) != 0) drawer.Rectangle(area, frame, ZBlendModes::AlphaBlend);
  } else {
    ZListPainter::Current().PaintRowBackground(*this, drawer, rect,
                                               (state & ZListItem::kMarked) != 0, selected);
  }
  int32_t textLeft = rect.x1;
  if (HasItemChecks() && item->GetHasCheckBox()) {
    const ZRect square = CheckSquare(rect);
    ZListPainter::Current().PaintCheckBox(*this, drawer, static_cast<uint8_t>(item->GetCheck()),
                                          square);
    textLeft = square.x2 + checkMargin;
  }
  PaintItemCaption(drawer, item->GetCaption(), ZRect{textLeft, rect.y1, rect.x2, rect.y2}, state,
                   index);
  drawer.SetPaintState(saved);
}

void ZListBox::PaintItemCaption(ZDrawer& drawer, const ZCaptionRef& caption, const ZRect& rect,
                                uint8_t, int32_t) {
  if (caption.IsEmpty()) return;
  const uint8_t alignment = ZCaption::kAlignLeft;
  ZCaption::Paint(caption, drawer, ZRect{rect.x1 + 2, rect.y1, rect.x2 - 2, rect.y2}, &alignment,
                  255);
}
