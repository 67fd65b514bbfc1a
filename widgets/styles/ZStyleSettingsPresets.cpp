#include "widgets/styles/ZStyleSettingsPresets.h"

#include <memory>

#include "draw/ZBitmap.h"
#include "draw/ZColor.h"
#include "gui/ZStyleSettingsKeys.h"
#include "io/ZXMLItem.h"
#include "values/ZCaption.h"

namespace {

bool ReadFlag(const ZXMLItem& node, const ZXMLKey& key, bool absent) {
  const ZXMLAttributeNode* found = node.Attributes().Find(key);
  return found != nullptr ? found->value.GetInt() != 0 : absent;
}

ZString FolderOf(const ZString& styleName) {
  ZString folder(u"StyleSettings_");
  folder.Append(styleName);
  return folder;
}

// Every request reads the style's preset set anew through a set of its own.
class SchemePresets final : public ZColorSchemeSource {
 public:
  std::unique_ptr<ZXMLItem> GetPreset(const ZString& styleName, int32_t index) override {
    ZStyleSettingsPresets presets;
    presets.SelectStyle(styleName);
    presets.LoadPresets();
    auto item = std::make_unique<ZXMLItem>();
    presets.GetTopLevelPreset(index, *item);
    return item;
  }
};

}  // namespace

ZStyleSettingsPresets::ZStyleSettingsPresets() {
  SetFolder(this, ZString(kFolder), nullptr, ZString());
}

ZStyleSettingsPresets::~ZStyleSettingsPresets() = default;

void ZStyleSettingsPresets::SelectStyle(const ZString& styleName) {
  SetFolder(this, FolderOf(styleName), GetEditorControl(), ZString());
}

ZStyleSettingsPresets::Scheme ZStyleSettingsPresets::ReadScheme(const ZXMLItem& node) {
  Scheme scheme;
  scheme.colors.fill(0xFFFFFFFFu);
  ZStyle::ReadMainColors(node, scheme.colors);
  scheme.invertColors = ReadFlag(node, ZStyleSettingsKeys::kInvertColors, false);
  scheme.enableUpperCase = ReadFlag(node, ZStyleSettingsKeys::kEnableUpperCase, true);
  return scheme;
}

bool ZStyleSettingsPresets::GetPresetCaption(ZXMLItem& node, ZCaptionRef& caption) const {
  const Scheme scheme = ReadScheme(node);
  auto bitmap = std::make_shared<ZBitmap>(ZSize{kSwatchCount * swatchWidth, swatchHeight});
  for (int32_t i = 0; i < kSwatchCount; ++i) {
    ZRect swatch{i * swatchWidth, 0, (i + 1) * swatchWidth - 1, swatchHeight - 1};
    bitmap->FillRect(swatch, scheme.colors[size_t(i)]);
  }
  ZCaption& shown = caption.Modify();
  shown.SetBitmap(bitmap.get());
  shown.SetOwnedImage(std::move(bitmap));
  return true;
}

bool ZStyleSettingsPresets::Store(ZXMLItem& node) {
  if (style == nullptr) return false;
  for (int32_t i = 0; i < kSwatchCount; ++i)
    node.SetAttribute(ZStyleSettingsKeys::MainColor(i), ZVariant(ZColor::ToHexString(style->StoredMainColors()[size_t(i)])));
  node.SetAttribute(ZStyleSettingsKeys::kInvertColors, ZVariant(int8_t(style->InvertColors() ? 1 : 0)));
  node.SetAttribute(ZStyleSettingsKeys::kEnableUpperCase, ZVariant(int8_t(style->EnableUpperCase() ? 1 : 0)));
  return true;
}

bool ZStyleSettingsPresets::LoadState(ZXMLItem& node) {
  if (style == nullptr) return false;
  const Scheme scheme = ReadScheme(node);
  style->SetColorScheme(scheme.colors, scheme.invertColors, scheme.enableUpperCase);
  return true;
}

ZColorSchemeSource& ZStyleSettingsPresets::SchemeSource() {
  static SchemePresets source;
  return source;
}
