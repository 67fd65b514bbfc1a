#include "widgets/lists/ZListControl.h"

#include <algorithm>

#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZStyle.h"
#include "gui/layouts/ZLineLayout.h"
#include "widgets/controls/ZScrollBar.h"

namespace {
constexpr int32_t kRightSide = 1;
}  // namespace

ZListControl::ZListControl(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  vScrollBar = new ZScrollBar(this, ZString("VScrollBar"), 0, 0, 100, 0, 10);  // a child
  auto* side = new ZSideLayout(*this, kRightSide);  // registers itself in layouts
  side->AddControl(*vScrollBar);
}

// The events go before the control part, the third first, as their declaration order gives.
ZListControl::~ZListControl() = default;

void ZListControl::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  ZDescriptionReader in(node);
  bool present = false;
  const bool checks = in.Truth("itemchecks", present);
  if (present) listFlags = checks ? (listFlags | kItemChecks) : (listFlags & ~kItemChecks);
  in.Count("itemheight", itemHeight, ZDescriptionReader::kMaxExtent);
  in.Count("minvisiblerows", minVisibleRows, kMaxDescribedRows);
}

int32_t ZListControl::GetResizableAxes() { return 3; }

int32_t ZListControl::RequestedRowHeight() {
  ZFont* font = GetFont();
  const int32_t line = font != nullptr && font->GetFace() != nullptr
                           ? font->GetFace()->GetLineHeight()
                           : 0;
  ZStyle* style = GetStyle();
  const int32_t requested = (listFlags & kItemHeightFixed) != 0 || style == nullptr
                                ? itemHeight
                                : style->ScaleY(itemHeight);
  return std::max(line, requested);
}

int32_t ZListControl::MinimumRowHeight() {
  ZStyle* style = GetStyle();
  return style != nullptr ? style->ScaleY(style->GetMetric(rowHeightMetric)) : 0;
}

void ZListControl::UpdateRowHeight() {
  rowHeight = std::max(RequestedRowHeight(), MinimumRowHeight());
  ZStyle* style = GetStyle();
  if (style != nullptr) checkWidth = style->GetMetric(checkWidthMetric);
}

int32_t ZListControl::ScrollPosition() const noexcept { return vScrollBar->GetPosition(); }

void ZListControl::PostListEvent(ZControlEvent& event) {
  event.Post(&ZEventQueue::Global(), ZControlEventPayload{nullptr, this, nullptr});
}
