#include "editor/help/ZHelpImages.h"

#include <algorithm>

#include "core/ZPath.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "gui/ZHelpExportContext.h"
#include "editor/help/ZHelpMarkup.h"
#include "gui/ZButtonBase.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "gui/ZToolButton.h"

namespace {

constexpr int32_t kNumberedNames = 1000;

ZRect OwnRect(const ZControl& control) {
  const ZPoint shown = control.OccupiedSize();
  return {control.windowPosition.x, control.windowPosition.y,
          control.windowPosition.x + shown.x - 1, control.windowPosition.y + shown.y - 1};
}

bool HasScreenshot(const ZHelpExportContext& context) {
  return context.screenshot != nullptr && context.screenshot->Width() > 0 &&
         context.screenshot->Height() > 0;
}

// The identifier path as a file name: no folder separators.
ZString FileBaseName(const ZControl& control, const ZString& prefix) {
  ZString base = prefix;
  base.Append(control.GetIdPath(kHelpImageIdLength));
  base.ReplaceCharacter(u'/', ZString());
  return base;
}

ZString SaveImage(const ZBitmap& bitmap, ZHelpExportContext& context, const ZString& base) {
  const ZString name = ChooseHelpImageName(context.imagesFolder, base);
  bitmap.SavePNG(CombinePath(context.imagesFolder, name));
  ZString text(" src=\"images/");
  text.Append(EscapeHtml(name));
  text.Append(ZString("\" "));
  return text;
}

}  // namespace

ZRect HelpImageRect(const ZControl& control) {
  const ZRect own = OwnRect(control);
  if (control.attachedLabel != nullptr) return own.Union(OwnRect(*control.attachedLabel));
  if (control.controlType == ZControl::kEmpty && !control.children.empty()) {
    ZRect covered;
    for (const ZControl* child : control.children) covered = covered.Union(OwnRect(*child));
    return own.Intersect(covered);
  }
  return own;
}

ZString ChooseHelpImageName(const ZString& folder, const ZString& base) {
  ZString name = base;
  name.Append(ZString(".png"));
  if (!FileExists(CombinePath(folder, name))) return name;
  for (int32_t i = 0; i < kNumberedNames; ++i) {
    name = base;
    name.Append(ZString::FromInteger(i, 10, 0, u'0'));
    name.Append(ZString(".png"));
    if (!FileExists(CombinePath(folder, name))) break;
  }
  return name;
}

ZString ExportControlImage(ZControl& control, ZHelpExportContext& context, const ZString& prefix) {
  if (!HasScreenshot(context)) return ZString();
  ZRect crop = HelpImageRect(control);
  // A container whose children all lie outside it has nothing to show.
  if (crop.IsEmpty()) return ZString();
  ZBitmap bitmap(ZSize{crop.Width(), crop.Height()});
  ZRect target{0, 0, crop.Width() - 1, crop.Height() - 1};
  bitmap.CopyRect(target, *context.screenshot, ZPoint{crop.x1, crop.y1});
  ZString base = FileBaseName(control, prefix);
  base.Erase(std::max(kHelpImagePathBudget - context.imagesFolder.Length(), 0), base.Length());
  ZString text = SaveImage(bitmap, context, base);
  const int32_t width = std::min(detail::RoundToInt32(0.75 * bitmap.Width()), kHelpImageMaxWidth);
  text.Append(ZString("width=\""));
  text.Append(ZString::FromInteger(width, 10, 0, u'0'));
  text.Append(ZString("\" "));
  return text;
}

ZString ExportToolButtonImage(ZControl& control, ZToolButton& button, ZHelpExportContext& context,
                              const ZString& prefix) {
  if (!HasScreenshot(context)) return ZString();
  if (button.frameButton != nullptr)
    return ExportControlImage(*button.frameButton, context, ZString());
  ZStyle* style = control.GetPaintStyle();
  ZBitmap bitmap(ZSize{1, 1});
  ZDrawerToZBitmap drawer(&bitmap, style, &control);
  int32_t width = 0;
  int32_t height = 0;
  ZCaption::MeasureSize(button.caption, drawer, width, height);
  if (width <= 0 || height <= 0) return ZString();
  bitmap.SetSize(ZSize{width, height});
  drawer.SetTarget(&bitmap);
  ZCaption::Paint(button.caption, drawer, ZRect{0, 0, width - 1, height - 1}, nullptr, 255);
  ZString base = FileBaseName(control, prefix);
  base.Append(u'_');
  ZString name = button.name;
  name.ReplaceCharacter(u'/', ZString());
  base.Append(name);
  return SaveImage(bitmap, context, base);
}
