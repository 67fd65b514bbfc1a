#include "gui/ZHelpExportContext.h"

#include <algorithm>

int32_t HelpExportMode = 0;

bool ZHelpExportContext::MarkWindowExported(const ZString& name) {
  const auto place = std::lower_bound(exportedWindows_.begin(), exportedWindows_.end(), name,
                                      [](const ZString& a, const ZString& b) {
                                        return ZString::CompareNoCase(a.Ref(), b.Ref()) < 0;
                                      });
  if (place != exportedWindows_.end() && ZString::CompareNoCase(place->Ref(), name.Ref()) == 0) {
    return true;
  }
  exportedWindows_.insert(place, name);
  return false;
}
