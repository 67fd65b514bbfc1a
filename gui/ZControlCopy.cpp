// Copying a control. The copy owns copies of the source's children rather than the children
// themselves, so that destroying either never reaches a control the other still lists.
#include <algorithm>
#include <typeinfo>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/layouts/ZLayout.h"

namespace {

// Count 1 or 2 as it is, else the next power of two.
size_t CopiedListCapacity(size_t count) noexcept {
  if (count <= 2) return count;
  size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity;
}

// The copy's counterpart of one of the source's children, or null for a control elsewhere.
ZControl* CopiedChildFor(const ZControl& source, const ZControl& copy, const ZControl* control) {
  const auto found = std::find(source.children.begin(), source.children.end(), control);
  if (found == source.children.end()) return nullptr;
  return copy.children[static_cast<size_t>(found - source.children.begin())];
}

}  // namespace

ZControl::ZControl(const ZControl& source, ZControl* parentControl)
    : ZControl(parentControl, source.id) {
  // The body runs on a whole control: what it copied before a throw goes with its destructor.
  const bool isWindow = IsTopLevel();
  flags = source.flags;
  SetFlag(ZControlFlag::ManagedPosition, false);
  SetFlag(ZControlFlag::MouseCaptured, false);
  SetFlag(ZControlFlag::Hovered, false);
  SetFlag(ZControlFlag::WindowLaidOut, false);
  sortKey = source.sortKey;
  extensions.CopyPlainFrom(source.extensions);
  if (source.context != nullptr) context = source.context;
  ownStyle = source.ownStyle;

  children.reserve(CopiedListCapacity(source.children.size()));
  for (const ZControl* child : source.children) child->CloneControl(this).release();
  dialogButtons.reserve(CopiedListCapacity(source.dialogButtons.size()));
  for (const ZControl* button : source.dialogButtons) {
    if (ZControl* copied = CopiedChildFor(source, *this, button)) dialogButtons.push_back(copied);
  }

  position = source.position;
  size = source.size;
  minimalSize = source.minimalSize;
  maximalSize = source.maximalSize;
  minClientSize = source.minClientSize;
  collapsedSize = source.collapsedSize;
  offset = source.offset;
  windowPosition = isWindow ? source.windowPosition : windowPosition;
  activeRect = source.activeRect;
  clientRect = source.clientRect;
  styleClientRect = source.styleClientRect;
  visibleRect = source.visibleRect;
  plasticScale = source.plasticScale;
  ownCollapsedState.collapsed = source.ownCollapsedState.collapsed;
  ownCollapsedState.explicitlySet = source.ownCollapsedState.explicitlySet;
  ownCollapsedState.active = source.ownCollapsedState.active == &source.ownCollapsedState
                                 ? &ownCollapsedState
                                 : source.ownCollapsedState.active;
  layoutCell = source.layoutCell;
  layoutRatio = source.layoutRatio;
  layoutBorder = source.layoutBorder;
  effectiveLayoutBorder = source.effectiveLayoutBorder;
  primaryChild = CopiedChildFor(source, *this, source.primaryChild);

  // A derived layout's own settings stay behind: each copy is a base layout.
  for (const auto& layout : source.layouts) {
    auto* copied = new ZLayout(*this);
    copied->layoutSpace = layout->layoutSpace;
    copied->defaultBorder = layout->defaultBorder;
    for (const ZControl* control : layout->Controls()) {
      ZControl* counterpart = CopiedChildFor(source, *this, control);
      if (counterpart == nullptr) continue;
      const ZPoint border = counterpart->layoutBorder;
      copied->AddControl(*counterpart);
      counterpart->layoutBorder = border;
    }
  }
  layoutPlacement = source.layoutPlacement;

  titleText = source.titleText;
  titleCaption = source.titleCaption;
  captionType = source.captionType;
  controlType = source.controlType;
  fontIndex = source.fontIndex;
  styleBits = source.styleBits;
  invertFlag = source.invertFlag;
  windowFrame = source.windowFrame;
  toolButtonsEnabled = source.toolButtonsEnabled;
  titleOptions = source.titleOptions;
  colour = source.colour;
  for (const auto& button : source.subObjects) subObjects.push_back(button->CopyFor(*this));
  helpText = source.helpText;
  helpExportFlags = source.helpExportFlags;
  resizeBorderWidth = source.resizeBorderWidth;
}

std::unique_ptr<ZControl> ZControl::CloneControl(ZControl* parentControl) const {
  if (typeid(*this) != typeid(ZControl)) {
    throw ZException(id, ZString("This control cannot be copied."), ZException::kGeneral);
  }
  return std::unique_ptr<ZControl>(new ZControl(*this, parentControl));
}
