// Text pasted from the clipboard into an editor's preset bar ("$" and Base64 of zlib-wrapped
// ZBX, or XML text, or anything else another program left): it must fail with ZException and
// leave the document as it was, or give a document named with the editor's kind, which the
// editor's target then loads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/DocumentFuzz.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetManager.h"
#include "widgets/presets/ZPresetBar.h"

namespace {

// Reads every element it is given, as a settings load walks its document.
class ReadingTarget : public ZPresetTarget {
 public:
  bool LoadPreset(ZXMLItem& node, ZControl*) override { return node.CountSubItemsRecursive(ZString("s")) >= 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReadingTarget target;
  static ZPresetManager* manager = [] {
    auto* made = new ZPresetManager;
    made->SetFolder(&target, ZString("zenvelope"), nullptr, ZString());
    return made;
  }();
  const std::string utf8(reinterpret_cast<const char*>(data), size);
  ZXMLItem document(ZString("Previous"));
  document.AddSubItem(ZString("Kept"));
  DocumentSnapshot before(document);
  try {
    ZPresetBar::ReadClipboardDocument(*manager, ZString::FromUtf8(utf8), document);
  } catch (const ZException&) {
    FuzzRequire(before.Matches(document));
    return 0;
  }
  FuzzRequire(ZString::CompareNoCase(document.GetName().Ref(), ZString("zenvelope").Ref()) == 0);
  target.LoadPreset(document, nullptr);
  ZMemoryStream bytes;
  SaveAndReloadZBX(document, bytes);
  return 0;
}
