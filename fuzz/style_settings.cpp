// Reads outside bytes as the style settings file ("StyleSettingsV13.cfg") the GUI module loads
// before it makes its style: the document is read in any of its forms and given to a style,
// which initialises and then answers within its tables; the settings it keeps store and apply
// again the same way. A file that cannot be used must end in a ZException.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ZException.h"
#include "fuzz/FontFuzz.h"
#include "fuzz/StyleFuzz.h"
#include "gui/ZStyle.h"
#include "gui/ZWindowsModule.h"
#include "io/ZXMLItem.h"

namespace {

std::string Text(const ZXMLItem& item) {
  ZMemoryStream bytes;
  item.SaveText(bytes, false, false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FontFuzzInput input(data, size);
  ZXMLItem settings{ZString(ZWindowsModule::kStyleConfigurationName)};
  ZStyle style;
  try {
    settings.LoadFromStream(input.stream);
  } catch (const ZException&) {
    return 0;
  }
  if (!InitialiseAndAskStyle(style, settings)) return 0;
  ZXMLItem kept{ZString(ZWindowsModule::kStyleConfigurationName)};
  style.StoreSettings(kept);
  ZStyle again;
  try {
    again.ApplySettings(kept);
    again.Initialize(nullptr);
  } catch (const ZException&) {
    std::abort();  // what a style stored it takes back
  }
  ZXMLItem keptAgain{ZString(ZWindowsModule::kStyleConfigurationName)};
  again.StoreSettings(keptAgain);
  if (Text(kept) != Text(keptAgain)) std::abort();
  return 0;
}
