#include "io/ZPresetTarget.h"

#include "io/ZPresetInfoEditor.h"
#include "io/ZXMLItem.h"

namespace {

ZPresetInfoEditor* installedEditor = nullptr;

}  // namespace

void ZPresetInfoEditor::Install(ZPresetInfoEditor* editor) noexcept { installedEditor = editor; }

ZPresetInfoEditor* ZPresetInfoEditor::Installed() noexcept { return installedEditor; }

bool ZPresetTarget::GetPresetCaption(ZXMLItem& node, ZString& caption) const {
  static const ZXMLKey kName("name");
  if (!node.HasAttribute(kName)) return false;
  caption = node.GetAttributeText(kName, ZString());
  if (caption.Length() == 0) caption = ZString("Unnamed preset");
  return true;
}

bool ZPresetTarget::StorePreset(ZXMLItem& node, int32_t index, ZControl* parent, bool silent,
                                const ZString& proposedName) {
  if (!EditNewPresetInfo(node, index, parent, silent, proposedName)) return false;
  return Store(node);
}

bool ZPresetTarget::EditNewPresetInfo(ZXMLItem& node, int32_t index, ZControl* parent,
                                      bool silent, const ZString& proposedName) {
  if (silent) return true;
  ZPresetInfoEditor* editor = ZPresetInfoEditor::Installed();
  if (editor == nullptr) return false;
  static const ZXMLKey kName("name");
  static const ZXMLKey kInfo("info");
  ZString name = proposedName;
  if (name.Length() == 0) {
    name = ZString("Preset ");
    name.Append(ZString::FromInteger(static_cast<int64_t>(index) + 1, 10, 0, u'0'));
  }
  ZString info = node.GetAttributeText(kInfo, ZString());
  do {
    if (!editor->ShowWithInfo(parent, ZString("Enter the name of the new preset"), name,
                              ZString("Information"), info))
      return false;
  } while (name.Length() == 0);
  node.SetAttribute(kName, ZVariant(name));
  node.SetAttribute(kInfo, ZVariant(info));
  return true;
}
