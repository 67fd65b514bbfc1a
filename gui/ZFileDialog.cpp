#include "gui/ZFileDialog.h"

#include <atomic>


namespace {

std::atomic<ZFileDialog::ContentBuilder> gBuilder{nullptr};

ZString DialogId(const ZString& name) {
  ZString id("File_");
  id.Append(name);
  return id;
}

}  // namespace

void ZFileDialog::SetContentBuilder(ContentBuilder builder) noexcept { gBuilder.store(builder); }

ZFileDialog::ZFileDialog(ZControl& owner, const ZString& name, uint32_t saveFlag,
                         const ZString& title, ZXMLItem* settingsObject,
                         const ZString& initialText, uint32_t options)
    : ZControl(owner.GuiRoot(), DialogId(name)) {
  // A root that creates windows owns none of them.
  InitAsWindow(&owner, title, true, {0, 0}, {1, 1}, false);
  if (ContentBuilder builder = gBuilder.load()) {
    builder(*this, saveFlag, initialText, settingsObject, options);
  }
}

ZFileDialog::~ZFileDialog() = default;
