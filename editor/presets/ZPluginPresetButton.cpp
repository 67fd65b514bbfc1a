#include "editor/presets/ZPluginPresetButton.h"

#include <memory>

#include "editor/presets/ZPluginPresets.h"
#include "editor/presets/ZPluginPresetsWindow.h"
#include "gui/ZHelpHooks.h"
#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinTextStyle.h"

ZPluginPresetButton::ZPluginPresetButton(ZControl* parent, const ZString& id,
                                         ZPluginPresets* presetFiles)
    : ZSkinKnobButton(parent, id, nullptr, false), presets(presetFiles) {}

void ZPluginPresetButton::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  ZSkinKnobButton::LoadSkin(node, images);
  // The knob reads its text look only for inside units; the preset name always needs it.
  TextStyle().Load(node);
  presetId = node.GetAttributeText(ZXMLKey("presetid"), ZString());
}

ZString ZPluginPresetButton::PresetText() const {
  if (presets == nullptr) return ZString();
  ZString text;
  if (presetId.IsEmpty() && presets->GetSettings().ReadInt("presetfoldersshow", 0) != 0) {
    text = presets->GetCurrentSubFolder(presetId);
    if (!text.IsEmpty()) text.Append(ZString(" / "));
  }
  text.Append(presets->GetCurrentPresetName(presetId));
  return text;
}

bool ZPluginPresetButton::PaintStyleBackground(ZDrawer& drawer) {
  const bool result = ZSkinKnobButton::PaintStyleBackground(drawer);
  ZString text = PresetText();
  if (text.IsEmpty()) return result;
  ZSkinTextStyle& style = TextStyle();
  if (style.upperCase) ZSkinTextStyle::ToUpperAscii(text);
  style.ApplyScale(scale.x, scale.y);
  style.Draw(drawer, ZRect{0, 0, size.x - 1, size.y - 1}, text, scale, IsEnabledInTree());
  return false;
}

void ZPluginPresetButton::ExportHelp(ZHelpExportContext& context) {
  if (presets == nullptr || !ZHelpHooks::CanOpenSubWindows(*this)) return;
  const auto window = std::make_unique<ZPluginPresetsWindow>(*this, *presets, presetId);
  window->ShowAndExportHelp(context, ZString(), -1);
}

void ZPluginPresetButton::Click(ZPoint position) {
  ZSkinKnobButton::Click(position);
  RunPresetAction(GetModifierKeys());
}

void ZPluginPresetButton::RunPresetAction(uint8_t keys) {
  if (presets == nullptr) return;
  if (!presetId.IsEmpty() && (keys & kAltKey) != 0) {
    presets->RandomizeScope(presetId, (keys & kCtrlKey) != 0);
    Invalidate();
    return;
  }
  presets->TogglePresetsWindow(*this, presetId);
}
