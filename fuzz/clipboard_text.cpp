// Pastes outside bytes as what another program left on the clipboard: the first byte picks the
// format (even: Unicode text, odd: 8-bit text), the rest is the block. The pasted text holds no
// carriage return and no control character but tab and line feed; pasting it as a document
// either loads it or leaves the document as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/DocumentFuzz.h"
#include "gui/ZClipboard.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"

namespace {

struct Gui {
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  ZWindows windows{system};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Gui* gui = new Gui;
  if (size == 0) return 0;
  const uint32_t format = (data[0] & 1) == 0 ? ZClipboard::kUnicodeText : ZClipboard::kText;
  auto& store = gui->fake.ClipboardStore();
  store.clear();
  store[format].assign(data + 1, data + size);
  const ZString text = ZClipboard::PasteText();
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    FuzzRequire(c == u'\t' || c == u'\n' || c == 0 || c >= 32);
  }
  ZXMLItem document(ZString("Previous"));
  document.AddSubItem(ZString("Kept"));
  if (text.IsEmpty()) {
    ZClipboard::PasteXml(document);
    FuzzRequire(document.SubItemCount() == 0);
    return 0;
  }
  DocumentSnapshot before(document);
  try {
    ZClipboard::PasteXml(document);
  } catch (const ZException&) {
    FuzzRequire(before.Matches(document));
  }
  return 0;
}
