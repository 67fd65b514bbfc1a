#pragma once
// ZBaseStyleConfiguration: the base of a style's settings window, the top-level window "Style
// configuration". It paints with the style it configures, keeps the style's settings as they
// were when it opened (Cancel puts them back exactly, the style's name included), owns the
// style's colour-scheme presets and re-applies the style to every window after each change.
// The derived window builds the new settings from its controls (ApplyChanges).
//
// Exceptions of the style's ApplySettings and Initialize reach the caller of ApplyStyle and
// Cancel unchanged.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "gui/ZControl.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZStyleSettingsPresets.h"

class ZStyle;

class ZBaseStyleConfiguration : public ZControl {
 public:
  static constexpr int32_t kCancelled = 2;

  ZBaseStyleConfiguration(ZControl& parent, ZStyle& style);
  ~ZBaseStyleConfiguration() override = 0;

  // Re-initialises the window's style and applies it to every window; with makeUnique the GUI
  // module's shared style is first replaced by one of its own. An open presets window keeps at
  // least its size.
  using ZControl::ApplyStyle;
  void ApplyStyle(bool makeUnique);
  // The opening settings back, re-applied; the modal run ends with 2.
  void Cancel();
  // The handler form of Cancel, for a button's click.
  void OnCancel(ZClickEventPayload* payload);
  // The new settings from the window's controls, applied.
  virtual void ApplyChanges(bool setDefaultColors, bool presetLoaded) = 0;

  ZStyleSettingsPresets& GetPresets() noexcept { return presets_; }
  const ZXMLItem& OpeningSettings() const noexcept { return openingSettings_; }
  bool Applied() const noexcept { return applied_ != 0; }

 protected:
  // When the GUI module has a style, it becomes one that no other module shares; the window and
  // the presets follow it.
  void MakeStyleUnique();

 private:
  void OnPresetLoaded(ZPresetManagerEvent* event);

  uint8_t applied_ = 0;
  ZStyleSettingsPresets presets_;
  ZXMLItem openingSettings_;
};
