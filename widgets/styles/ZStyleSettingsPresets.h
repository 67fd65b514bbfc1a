#pragma once
// ZStyleSettingsPresets: the colour-scheme presets of a style, a preset set of its own per style
// ("StyleSettings_" + the style's name; "StyleSettings" before a style is chosen). A scheme is
// the five main colours ("MainColor0" to "MainColor4", hex text RRGGBBAA) and the flags
// "InvertColors" and "EnableUpperCase"; preset lists show it as a strip of five swatches.
//
// Preset files are outside data: a node is only ever read through ReadScheme, which takes
// whatever it finds and gives defaults for the rest.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>

#include "gui/ZStyle.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetManager.h"

class ZCaptionRef;

class ZStyleSettingsPresets : public ZPresetManager, public ZPresetTarget {
 public:
  static constexpr char kFolder[] = "StyleSettings";
  static constexpr int32_t kSwatchCount = 5;

  struct Scheme {
    std::array<uint32_t, kSwatchCount> colors{};
    bool invertColors = false;
    bool enableUpperCase = true;
  };

  ZStyleSettingsPresets();
  ~ZStyleSettingsPresets() override;

  // The preset folder "StyleSettings_" + name; the manager drops its memory copy on a change.
  void SelectStyle(const ZString& styleName);
  // The scheme of a node: the colours through ZStyle::ReadMainColors over slots of 0xFFFFFFFF,
  // "InvertColors" 0 and "EnableUpperCase" 1 when absent.
  static Scheme ReadScheme(const ZXMLItem& node);

  // The caption is an image drawn from the preset's content.
  bool NeedsExpandedPreset() const override { return true; }
  using ZPresetTarget::GetPresetCaption;
  // A (5 x swatch width) x swatch height strip, swatch i in colour i; the caption owns it.
  bool GetPresetCaption(ZXMLItem& node, ZCaptionRef& caption) const;
  // The style's stored colours and flags into the node.
  bool Store(ZXMLItem& node) override;
  // The node's scheme straight into the style's stored and effective colours; the owner
  // re-initialises the style when the manager reports the load.
  bool LoadState(ZXMLItem& node) override;

  // Callers load through the manager, which hands the expanded node to LoadState.
  using ZPresetManager::LoadPreset;

  // The scheme at position index of the style's preset set, for the base style's
  // "ColorScheme" (ZStyle::SetColorSchemeSource).
  static ZColorSchemeSource& SchemeSource();

  // The style whose colours the presets read and write (not owned).
  ZStyle* style = nullptr;
  int32_t swatchWidth = 24;
  int32_t swatchHeight = 24;
};
