#pragma once
// ZPluginPresetButton: the editor's preset button of one preset scope (GUI-description
// attribute "presetid", empty for the main presets). It shows the scope's current preset (for
// the main scope with "presetfoldersshow" as "folder / name"), a click opens or closes the
// plug-in's presets window, and an Alt click on a button of another scope randomises that
// scope's multiparameters (with Ctrl as well: a variation of at most 0.1).
//
// Threads: [GUI thread] everything.

#include <cstdint>

#include "core/ZString.h"
#include "widgets/skin/ZSkinKnobButton.h"

class ZPluginPresets;

class ZPluginPresetButton : public ZSkinKnobButton {
 public:
  static constexpr uint8_t kCtrlKey = 0x10;
  static constexpr uint8_t kAltKey = 0x20;

  ZPluginPresetButton(ZControl* parent, const ZString& id, ZPluginPresets* presets);

  // The knob button's skin and text style, then "presetid".
  void LoadSkin(ZXMLItem& node, const ZSkinImages& images) override;
  // The skin, then the preset text.
  bool PaintStyleBackground(ZDrawer& drawer) override;
  // The click event, then the preset action with the keys held now.
  void Click(ZPoint position) override;
  // The preset action for the modifier keys (ZControl::GetModifierKeys bits).
  void RunPresetAction(uint8_t keys);
  // What the button shows: empty when nothing.
  ZString PresetText() const;
  // The help export documents the presets window the button opens, as a temporary window.
  void ExportHelp(ZHelpExportContext& context) override;

  // Not owned; set by the builder.
  ZPluginPresets* presets = nullptr;
  ZString presetId;
};
