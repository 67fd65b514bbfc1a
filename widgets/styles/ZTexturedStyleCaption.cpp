// The textured style's caption geometry: which caption element serves a control, the caption
// bar's height and the size of a collapsed control.

#include "gui/ZControl.h"
#include "widgets/styles/ZTexturedStyle.h"

ZStyleCaptionElement* ZTexturedStyle::GetCaptionElement(int32_t controlType, int32_t captionType) noexcept {
  ZStyleDescription& d = *description_;
  switch (controlType) {
    case ZControl::kWindow: return d.window.Caption(captionType);
    case ZControl::kPanel: return d.panel.Caption(captionType);
    case ZControl::kControl: return d.control.Caption(captionType);
    case ZControl::kDisplay: return d.displayUsed->Caption(captionType);
    case ZControl::kEditor: return d.editorUsed->Caption(captionType);
    case ZControl::kEdit: return d.edit.Caption(captionType);
    case ZControl::kMenu: return d.menu.Caption(captionType);
    default: return nullptr;
  }
}

int32_t ZTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowFrame) {
  const ZStyleCaptionElement* e = GetCaptionElement(controlType, captionType);
  if (e == nullptr) return 0;
  return windowFrame ? e->captionHeight : e->captionHeight + e->topBorder;
}

ZPoint ZTexturedStyle::GetCollapsedSize(const ZControl& control) {
  const int32_t by = ControlBorders(control, 1).y;
  const ZStyleCaptionElement* e = GetCaptionElement(control.controlType, control.captionType);
  if (e == nullptr) return {0, 2 * by};
  return {0, e->backgroundUnderCaption == 0 ? e->captionHeight + by : e->captionHeight};
}
