#include "gui/ZWindowScreenshot.h"

#include "core/ZException.h"
#include "core/ZModule.h"
#include "core/ZPath.h"
#include "draw/ZBitmap.h"
#include "gui/ZBusyCursor.h"
#include "gui/ZControl.h"
#include "gui/ZMessageBoxes.h"
#include "gui/ZPluginNameSource.h"

namespace {

constexpr int32_t kScreenshotNumbers = 100;

}  // namespace

ZString ScreenshotFolderName(const ZString& pluginName, const ZString& vendorName) {
  ZString name = pluginName;
  if (vendorName.IsEmpty()) return name;
  ZString vendor = vendorName;
  vendor.Append(u' ');
  for (int32_t at = name.FindNoCase(vendor, 0); at >= 0; at = name.FindNoCase(vendor, at)) {
    name.Erase(at, vendor.Length());
  }
  return name;
}

ZString NextScreenshotPath(const ZString& base) {
  ZString candidate;
  for (int32_t i = 0; i < kScreenshotNumbers; ++i) {
    candidate = base;
    candidate.Append(ZString::FromInteger(i, 10, 2, u'0'));
    candidate.Append(ZString(".png"));
    if (!FileExists(candidate)) break;
  }
  return candidate;
}

void ZControl::SaveWindowScreenshot() {
  const ZBusyCursor busy;
  try {
    const ZString folder = ZModule::GetDataPath_File_UserEx(ZString("SCREENSHOTS"), false);
    ZControl& shown = window != nullptr ? *window : *this;
    ZBitmap bitmap;
    shown.TakeScreenshot(bitmap);
    const ZPluginNames names = FindPluginNames(*this);
    const ZString name = ScreenshotFolderName(names.plugin.IsEmpty() ? shown.titleText : names.plugin,
                                              names.vendor);
    const ZString own = CombinePath(folder, name);
    CreatePath(own);
    bitmap.SavePNG(NextScreenshotPath(CombinePath(own, name)));
  } catch (const ZException& e) {
    if (ZMessageBoxes* boxes = ZMessageBoxes::Installed()) boxes->ShowError(this, e.GetMessage());
  }
}
