#include "widgets/controls/ZTabSet.h"

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZStyle.h"
#include "gui/ZStyleServices.h"
#include "gui/layouts/ZLineLayout.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZKindHelp.h"
#include "io/ZXMLKey.h"
#include "widgets/controls/ZRepeaterButton.h"
#include "widgets/menus/ZMenu.h"

namespace {

const ZXMLKey kFitAllKey("fitallbuttons");
const ZXMLKey kSelectedKey("selected");


}  // namespace

ZTabSet::ZTabSet(ZControl* parent, const ZString& id, bool fitAll)
    : ZControl(parent, id), fitAll_(fitAll) {
  controlType = kTabSet;
  leftButton_ = AddScrollButton("Left", kLeftIcon, ZSideLayout::kLeft);
  rightButton_ = AddScrollButton("Right", kRightIcon, ZSideLayout::kRight);
  leftButton_->clickEvent.AddListener(this, &ZTabSet::OnScrollLeft);
  rightButton_->clickEvent.AddListener(this, &ZTabSet::OnScrollRight);
}

// The menu goes first: it is a window owned by this control's window.
ZTabSet::~ZTabSet() { contextMenu_.reset(); }

ZRepeaterButton* ZTabSet::AddScrollButton(const char* name, int32_t icon, int32_t side) {
  ZCaptionRef caption;
  caption.Modify().SetStdIcon(icon);
  auto* button = new ZRepeaterButton(this, ZString::FromUtf8(name), caption);  // a child
  button->layoutPlacement = 0;
  button->SetFlag(ZControlFlag::TabStop, false);
  button->SetFlag(ZControlFlag::UseParentHelp, true);
  (new ZSideLayout(*this, side))->Attach(*button);  // the layout registers itself
  return button;
}

void ZTabSet::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  if (node.HasAttribute(kFitAllKey)) fitAll_ = (node.GetAttribute().GetInt() & 1) != 0;
  // A description without "items" has no tabs; it is read, never completed.
  const ZXMLItem* items = node.FindSubItem(ZString("items"));
  if (items == nullptr) return;
  for (ZXMLItem* sub = items->FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (!(sub->GetName() == ZString("item"))) continue;
    ZCaptionRef caption;
    caption.LoadFromDescription(*sub);
    AddTab(caption);
  }
}

ZTabSet::Tab& ZTabSet::AddTab(const ZCaptionRef& caption) {
  tabs_.push_back(std::make_unique<Tab>());
  tabs_.back()->caption = caption;
  return *tabs_.back();
}

int32_t ZTabSet::GetSelected() const noexcept {
  if (tabs_.empty()) return 0;
  return std::clamp(selected_, 0, TabCount() - 1);
}

ZTabSet::Metrics ZTabSet::TabMetrics() {
  return {ZStyleServices::GetMetric(*this, ZStyle::kTabSetLeftSize),
          ZStyleServices::GetMetric(*this, ZStyle::kTabSetRightSize),
          ZStyleServices::GetMetric(*this, ZStyle::kTabSetOverlapSize)};
}

std::vector<int32_t> ZTabSet::ShareFreeSpace(int32_t free, int32_t count) {
  std::vector<int32_t> shares(static_cast<size_t>(std::max(count, 0)));
  int32_t remaining = free;
  for (int32_t j = 0; j < count; ++j) {
    shares[static_cast<size_t>(j)] = remaining / (count - j);  // truncates toward zero
    remaining -= shares[static_cast<size_t>(j)];
  }
  return shares;
}

ZRect ZTabSet::GetTabRect(int32_t index) {
  const ZRect& row = clientRect;
  if (tabs_.empty() || row.x2 < row.x1 || row.y2 < row.y1) return row;
  const Metrics m = TabMetrics();
  const int32_t s = m.Step();
  const int32_t n = TabCount();
  index = std::clamp(index, 0, n - 1);
  const auto width = [&](int32_t j) { return tabs_[static_cast<size_t>(j)]->width; };
  if (!fitAll_) {
    int32_t left = row.x1 - scroll_;
    for (int32_t j = 0; j < index; ++j) left += width(j) + s;
    return {left, row.y1, left + width(index) + m.left + m.right - 1, row.y2};
  }
  int32_t free = row.x2 - row.x1;
  for (int32_t j = 0; j < n; ++j) free -= width(j) + s;
  const std::vector<int32_t> shares = ShareFreeSpace(free, n);
  int32_t left = row.x1 + index * s;
  for (int32_t j = 0; j < index; ++j) left += width(j) + shares[static_cast<size_t>(j)];
  return {left, row.y1,
          left + width(index) + shares[static_cast<size_t>(index)] + m.left + m.right, row.y2};
}

int32_t ZTabSet::TabAt(ZPoint point) {
  for (int32_t i = 0; i < TabCount(); ++i)
    if (GetTabRect(i).Contains(point)) return i;
  return -1;
}

ZPoint ZTabSet::GetMinimalClientSize() {
  if (tabs_.empty()) return {0, 0};
  UpdateScrollButtons();
  const Metrics m = TabMetrics();
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this);
  const int32_t passedHeight = ZControl::GetMinimalClientSize().y;
  int32_t height = passedHeight;
  int32_t sum = 0;
  int32_t widest = 0;
  for (const std::unique_ptr<Tab>& tab : tabs_) {
    int32_t w = 0;
    int32_t h = 0;
    ZCaption::MeasureSize(tab->caption, *drawer, w, h);
    tab->width = w;
    if (h < height && ZCaption::IsWordWrapped(tab->caption)) {
      const int32_t narrower = ZCaption::MeasureWidth(tab->caption, *drawer, passedHeight);
      if (narrower < w) {
        w = narrower;
        h = passedHeight;
      }
    }
    height = std::max(height, h);
    sum += w;
    widest = std::max(widest, w);
  }
  const int32_t n = TabCount();
  if (fitAll_) return {sum + n * (m.left + m.right) - (n - 1) * m.overlap, height};
  return {widest + m.left + m.right, height};
}

int32_t ZTabSet::GetResizableAxes() { return fitAll_ ? 0 : 3; }

void ZTabSet::ScrollToTab(int32_t index) {
  if (TabCount() <= 1) {
    scroll_ = 0;
    return;
  }
  if (fitAll_) return;
  const ZRect& row = clientRect;
  const int32_t old = scroll_;
  const ZRect last = GetTabRect(TabCount() - 1);
  if (last.x2 < row.x2) scroll_ -= row.x2 - last.x2;
  const ZRect tab = GetTabRect(index);
  if (tab.x1 < row.x1) {
    scroll_ -= row.x1 - tab.x1;
  } else if (tab.y1 < row.y1 || tab.y2 > row.y2 || tab.x2 > row.x2) {
    if (tab.Width() < row.Width()) {
      scroll_ += tab.x2 - row.x2;
    } else {
      scroll_ += tab.x1 - row.x1;
    }
  }
  scroll_ = std::max(scroll_, 0);
  if (scroll_ != old) {
    Invalidate();
    UpdateScrollButtons();
  }
}

void ZTabSet::UpdateScrollButtons() {
  if (fitAll_ || tabs_.empty()) {
    leftButton_->SetVisible(false);
    rightButton_->SetVisible(false);
    return;
  }
  leftButton_->SetVisible(true);
  rightButton_->SetVisible(true);
  const Metrics m = TabMetrics();
  const ZRect& row = clientRect;
  const int32_t first = TabAt({row.x1 + m.right, row.y1});
  const int32_t last = TabAt({row.x2 - m.left, row.y2});
  leftButton_->SetEnabled(first > 0);
  rightButton_->SetEnabled(last >= 0 && last < TabCount() - 1);
}

void ZTabSet::OnScrollLeft(ZClickEventPayload*) {
  if (scroll_ <= 0) return;
  const int32_t at = TabAt({clientRect.x1, clientRect.y1});
  ScrollToTab(std::max(at - 1, 0));
}

void ZTabSet::OnScrollRight(ZClickEventPayload*) {
  const int32_t at = TabAt({clientRect.x2, clientRect.y2});
  ScrollToTab(std::max(std::min(at + 1, TabCount() - 1), 0));
}

void ZTabSet::Actualise() {
  if (actualiseDepth_ > 0) return;
  ++actualiseDepth_;
  try {
    if (!tabs_.empty()) {
      ScrollToTab(GetSelected());
      UpdateScrollButtons();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZTabSet::Actualise"));
  }
  --actualiseDepth_;
}

void ZTabSet::SetSelected(int32_t index, bool notify) {
  if (tabs_.empty() || index == selected_) return;
  selected_ = std::clamp(index, 0, TabCount() - 1);
  Actualise();
  Repaint();
  if (!notify) return;
  PostChange();
  if (window != nullptr && !window->HasFlag(ZControlFlag::WindowLaidOut)) Repaint();
}

void ZTabSet::Repaint() {
  if (window == nullptr) return;
  if (window->HasFlag(ZControlFlag::AutoWidth) || window->HasFlag(ZControlFlag::AutoHeight))
    window->UpdateLayout();
  // Only a shown window repaints.
  if (window->NativeRecord() == nullptr) return;
  if (window == this) {
    UpdateWindow();
  } else if (HasFlag(ZControlFlag::Visible)) {
    Invalidate();
    UpdatePlacementTree();
  }
}

void ZTabSet::PostChange() { changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr}); }

void ZTabSet::ApplyStyle() {
  ZControl::ApplyStyle();
  Actualise();
  UpdateScrollButtons();
}

bool ZTabSet::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(kSelectedKey, ZVariant(GetSelected()));
  return true;
}

void ZTabSet::LoadControlState(ZXMLItem& node) {
  ZControl::LoadControlState(node);
  int32_t index = selected_;
  if (node.HasAttribute(kSelectedKey)) index = node.GetAttribute().GetInt();
  SetSelected(tabs_.empty() ? 0 : std::clamp(index, 0, TabCount() - 1), false);
}

void ZTabSet::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  StoreKindHelp(node, "Tab-set",
                "Tab-set is typically used wherever there is too much to "
                "edit, but not enough space to display it all. It can be "
                "also used to switch between possible alternatives.");
  static const char* const kItems[] = {
      "<control>Left mouse button</control> selects a tab.",
      ("<control>Right mouse button</control> shows a menu of all tabs when they do not fit "
       "into the row."),
      "<control>Left and Right arrows</control> select the neighbouring tab.",
      ("Click on one of the buttons on the border to scroll the control and show tabs that are "
       "currently invisible."),
  };
  for (const char* text : kItems)
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString::FromUtf8(text));
}

void ZTabSet::ShowContextMenu() {
  contextMenu_.reset();
  contextMenu_ = std::make_unique<ZMenu>(this, ZString("ZTabSetContextMenu"));
  for (int32_t i = 0; i < TabCount(); ++i) contextMenu_->AddItem(tabs_[static_cast<size_t>(i)]->caption, i);
  if (contextMenu_->ShowModal() != ZMenu::kChosen || contextMenu_->chosenCommand < 0) return;
  SetSelected(contextMenu_->chosenCommand, false);
  PostChange();
}
