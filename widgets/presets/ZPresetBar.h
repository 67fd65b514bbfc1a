#pragma once
// ZPresetBar: the preset bar of an editor that owns a preset database: the "Presets" button
// (the Presets window, a random preset with Ctrl), "Previous", "Next" and "Random", the
// clipboard pair "Copy" and "Paste", and the randomizer's "Random". The buttons are tool
// buttons of the owner control, sorted by their order keys; the manager keeps non-owning
// pointers to them.
//
// Clipboard documents are named with the manager's base name and carry no preset-document
// mark: "$" and the Base64 of the compressed binary form, or readable XML with Alt held.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZPresetsToolButton.h"

class ZControl;
class ZPresetManager;

class ZPresetBar {
 public:
  // Order keys of the bar's tool buttons (the Presets button's is ZPresetsToolButton::kOrder).
  static constexpr uint8_t kPreviousOrder = 157;
  static constexpr uint8_t kNextOrder = 158;
  static constexpr uint8_t kRandomOrder = 159;
  static constexpr uint8_t kSaveOrder = 160;
  static constexpr uint8_t kCreateOrder = 161;
  static constexpr uint8_t kClipboardOrder = 165;
  static constexpr uint8_t kRandomizerOrder = 166;
  static constexpr int32_t kRandomizerTextFlags = 24;
  // Standard icons.
  static constexpr int32_t kPresetsIcon = 111;
  static constexpr int32_t kPreviousIcon = 9;
  static constexpr int32_t kNextIcon = 8;
  static constexpr int32_t kRandomIcon = 112;
  static constexpr int32_t kSaveIcon = 36;
  static constexpr int32_t kCreateIcon = 12;
  static constexpr int32_t kCopyIcon = 63;
  static constexpr int32_t kPasteIcon = 64;
  // The widest a Presets button showing the preset's name grows.
  static constexpr int32_t kNameButtonWidth = 320;

  // The Presets window lives in a layer above the bar: that layer installs its open-or-close
  // (a shown window closes; the result is the window shown, else null).
  using WindowToggle = ZControl* (*)(ZPresetManager& manager, ZControl& parent, bool showFree);
  static void InstallWindowToggle(WindowToggle toggle) noexcept;

  // The Presets button and, by the flags, Previous and Next (browse), Random (random), and with
  // browse, a positive name flag and the preset-design mode, Save and Create. nameFlag > 0
  // makes the Presets button show the current preset's name; with menu the Presets button
  // opens the window without the Ctrl shortcut. The last button made ends the group.
  static ZPresetsToolButton& CreatePresetButtons(ZPresetManager& manager, ZControl& owner, int32_t nameFlag,
                                                 bool menu, bool random, bool browse);
  static void CreateCopyPasteButtons(ZPresetManager& manager, ZControl& owner);
  // The editors' whole bar: "Random" with text, the Presets button with previous, next and
  // random, then copy and paste.
  static void CreateEditorBar(ZPresetManager& manager, ZControl& owner);
  // The randomizer's "Random": new settings for the target mixed from the existing presets
  // (the current preset is cleared). It reads "Random" with text, else shows the randomize
  // icon, and ends its group.
  static ZToolButton& CreateRandomButton(ZPresetManager& manager, ZControl& owner, bool text);
  // The Presets button's caption from the manager's current preset name, where it shows one.
  static void UpdatePresetButton(ZPresetManager& manager);

  // The click of a "Presets" button outside the bar (clicked is the control clicked): nothing
  // for a manager without a folder or target (false); with Ctrl a random preset, else the
  // Presets window opened or closed.
  static bool OnPresetsButton(ZPresetManager& manager, ZControl& clicked);
  // The click of a "Randomize" button outside the bar: RandomizeFromPresets, whose failure is
  // shown over parent (0 then).
  static int32_t OnRandomizeButton(ZPresetManager& manager, ZControl* parent);

  // False when the manager is not configured or anything failed (errors are not shown).
  static bool ClipboardCopy(ZPresetManager& manager, ZControl* parent);
  // The clipboard's document must be named with the manager's base name; the target decides
  // whether it applies it. The current preset stays as it was.
  static bool ClipboardPaste(ZPresetManager& manager, ZControl* parent);
  // Reads clipboard text into a document of the manager's kind; ZException for any other text.
  static void ReadClipboardDocument(const ZPresetManager& manager, const ZString& text, ZXMLItem& document);
};
