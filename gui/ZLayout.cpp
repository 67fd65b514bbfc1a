#include "gui/ZLayout.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"
#include "io/ZXMLItem.h"

ZLayout::ZLayout(ZControl& owner) { owner.layouts.emplace_back(this); }

ZLayout::~ZLayout() {
  while (!controls_.empty()) ZLayout::RemoveControl(*controls_.front());
}

void ZLayout::Load(ZXMLItem& node) {
  ZDescriptionReader in(node);
  in.Int("layoutspace", layoutSpace);
  in.Int("deflayoutborderx", defaultBorder.x);
  in.Int("deflayoutbordery", defaultBorder.y);
}

void ZLayout::LoadControlAttributes(ZControl&, ZXMLItem&) {}

void ZLayout::AddControl(ZControl& control) {
  control.SetFlag(ZControlFlag::ManagedPosition, true);
  if (defaultBorder.x >= 0) control.layoutBorder.x = defaultBorder.x;
  if (defaultBorder.y >= 0) control.layoutBorder.y = defaultBorder.y;
  control.placingLayout = this;
  controls_.push_back(&control);
}

void ZLayout::RemoveControl(ZControl& control) {
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  if (found != controls_.end()) controls_.erase(found);
  control.SetFlag(ZControlFlag::ManagedPosition, false);
  control.placingLayout = nullptr;
}

void ZLayout::Attach(ZControl& control) {
  AddControl(control);
  control.layoutCell = 0;
}

void ZLayout::Detach(ZControl& control) { RemoveControl(control); }

void ZLayout::SetSpan(ZControl&, int32_t, bool) {}

ZRect ZLayout::Arrange(ZControl&, ZRect rect) { return rect; }

int32_t ZLayout::GetResizableAxes() const { return 0; }
