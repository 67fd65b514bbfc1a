#pragma once
// ZColorEditor ("coloreditor"): edits one 32-bit colour 0xAARRGGBB with alpha. All at once: a
// row of nine greys, a palette of forty colours, the hue/saturation/value field with its fixed
// channel chosen by three radio boxes, seven channel trackers (Red, Green, Blue, Alpha, Hue,
// Saturation, Value), the hex text RRGGBBAA, the current colour's box and the clickable box of
// the colour the edit started from, two random tool buttons and the editor's own colour presets
// (folder "mcolor", attribute "value").
//
// Every user edit posts the change event (changeEvents[0]); SetColor, the single entry for
// colour changes, does not. Hue and saturation are kept where the colour does not define them:
// a grey keeps the hue, black keeps hue and saturation.
//
// The random buttons draw from the editor's own generator (the framework's 48-bit recurrence),
// seeded from the process-wide state without advancing it, so that GUI clicks never shift the
// sequence that envelopes and LFO phases draw from.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/presets/ZPresetManager.h"
#include "values/ZNumericValue.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/controls/ZPanel.h"
#include "widgets/editors/ZColorRef.h"

class ZColorBox;
class ZColorButton;
class ZColorField;
class ZEdit;
class ZTracker;
struct ZToolButtonPayload;

class ZColorEditor : public ZPanel {
 public:
  enum Channel : int32_t { kRed, kGreen, kBlue, kAlpha, kHue, kSaturation, kValue, kChannelCount };
  static constexpr char kPresetFolder[] = "mcolor";
  static constexpr int32_t kGreyCount = 9;
  static constexpr int32_t kPaletteColumns = 21;
  static constexpr int32_t kSwatchHeight = 32;
  static constexpr int32_t kMinimalSize = 32;
  static constexpr int32_t kCaptionWidth = 48;
  static constexpr int32_t kCaptionHeight = 24;

  ZColorEditor(ZControl* parent, const ZString& id, const ZColorRef& color = ZColorRef::None());
  ~ZColorEditor() override;

  // Binds or sets the colour (ZColorRef rules) and shows it everywhere; with updateField the
  // field follows, with setPrevious the previous box shows it too. Posts nothing.
  void SetColor(const ZColorRef& color, bool updateField, bool setPrevious);
  uint32_t GetColor() const noexcept { return color_.Get(); }
  bool HasColor() const noexcept { return color_.HasValue(); }
  // Alpha << 24 | Red << 16 | Green << 8 | Blue of the channel values.
  uint32_t GetChannelColor() const noexcept;
  int32_t GetChannel(Channel channel) const noexcept;
  ZIntValue& ChannelValue(Channel channel) noexcept { return *channels_[size_t(channel)]; }

  // The colour of a preset node: its "value" as hex text, opaque black without one.
  static uint32_t ReadPresetColor(const ZXMLItem& node);

  // --- The handlers of the editor's parts (each posts the change event, but the mode's) ---
  void OnRandom(ZToolButtonPayload* payload);
  void OnRandomWithAlpha(ZToolButtonPayload* payload);
  void OnSwatchClicked(ZClickEventPayload* payload);
  void OnRGBAChanged(ZControlEventPayload* payload);
  void OnHSVChanged(ZControlEventPayload* payload);
  void OnFieldChanged(ZControlEventPayload* payload);
  void OnHexChanged(ZControlEventPayload* payload);
  void OnPreviousClicked(ZClickEventPayload* payload);
  void OnFieldModeChanged(ZControlEventPayload* payload);

  // --- Presets ---
  ZPresetManager& GetPresetManager() noexcept { return presets_; }
  // The preset list draws captions from the preset's content.
  bool NeedsExpandedPreset() const override { return true; }
  using ZPresetTarget::GetPresetCaption;
  // The preset's swatch: ZoomX(48) x ZoomY(24) in its colour, no text.
  bool GetPresetCaption(ZXMLItem& node, ZCaptionRef& caption) const;
  // "value" = the colour's hex text.
  bool Store(ZXMLItem& node) override;
  // "value" (missing: empty, so opaque black), into the field as well, not the previous box.
  bool LoadState(ZXMLItem& node) override;

  // --- Random colours ---
  void SeedRandom(uint64_t state) noexcept { randomState_ = state & ZColorRandomMask(); }
  uint64_t RandomState() const noexcept { return randomState_; }

  // --- Parts ---
  ZColorField& Field() const noexcept { return *field_; }
  ZEdit& Hex() const noexcept { return *hex_; }
  ZColorBox& ColorBox() const noexcept { return *box_; }
  ZColorBox& PreviousBox() const noexcept { return *previous_; }
  ZTracker& Tracker(Channel channel) const noexcept { return *trackers_[size_t(channel)]; }
  ZCheckBox& ModeBox(int32_t mode) const noexcept { return *modeBoxes_[size_t(mode)]; }
  // The grey row first, then the palette row by row (each row's spacer left out).
  const std::vector<ZColorButton*>& Swatches() const noexcept { return swatches_; }

  // --- Control operations ---
  // The control's attributes, then "color" (into the field and the previous box as well).
  void LoadFromDescription(ZXMLItem& node) override;
  ZPoint GetMinimalClientSize() override;
  // The control's state, then "color" from the Red, Green, Blue and Alpha values.
  bool StoreControlState(ZXMLItem& node) override;
  // The control's state; the colour and the field's mode only with "savesubcontrolstate".
  void LoadControlState(ZXMLItem& node) override;

 private:
  static constexpr uint64_t ZColorRandomMask() noexcept { return (uint64_t{1} << 48) - 1; }
  void AddRandomButton(const char* name, const char* caption, const char* help,
                       void (ZColorEditor::*handler)(ZToolButtonPayload*));
  ZColorButton& AddSwatch(uint32_t color);
  void BuildChannelRows();
  // The selected mode box's index (the field's mode).
  int32_t SelectedMode() const noexcept;
  void SetChannel(Channel channel, int32_t value) noexcept;
  // One draw: the state advanced once, bits 16 to 23 of the new state.
  uint8_t DrawByte() noexcept;
  // SetColor of a by-value colour, then the change event.
  void ApplyUserColor(uint32_t color, bool updateField);
  void PostChange();

  std::array<std::unique_ptr<ZIntValue>, kChannelCount> channels_;
  ZColorBinding color_;
  ZColorField* field_ = nullptr;
  ZCheckBoxGroup modeGroup_;
  std::array<ZCheckBox*, 3> modeBoxes_{};
  std::vector<ZTracker*> trackers_;
  std::vector<ZColorButton*> swatches_;
  ZEdit* hex_ = nullptr;
  ZColorBox* box_ = nullptr;
  ZColorBox* previous_ = nullptr;
  ZPresetManager presets_;
  uint64_t randomState_ = 0;
};
