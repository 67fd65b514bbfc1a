#pragma once
// ZColorSettingsPanel: the settings window of the textured style. The user picks the style, its
// size (60% to 300%), its five main colours, colour inversion and upper-case labels, and
// manages the style's colour schemes; every change is applied at once to the style and to every
// window that uses it. "Ok" ends the modal run with 1 and keeps the result, "Cancel" with 2 and
// puts the opening settings back.
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "values/ZChoiceValue.h"
#include "widgets/dialogs/ZBaseStyleConfiguration.h"

class ZColorSelectButton;
class ZLayout;
class ZPanel;
class ZSelector;
struct ZToolButtonPayload;

class ZColorSettingsPanel : public ZBaseStyleConfiguration {
 public:
  static constexpr int32_t kSizeCount = 11;
  static constexpr std::array<int32_t, kSizeCount> kSizePercents = {60,  80,  90,  100, 120, 140,
                                                                    160, 180, 200, 250, 300};
  static constexpr int32_t kDefaultSizeItem = 2;
  static constexpr int32_t kMaxStyleColumns = 4;

  ZColorSettingsPanel(ZControl& parent, ZStyle& style);
  ~ZColorSettingsPanel() override;

  // The size item shown for a "Resize" factor: the first whose percentage is at least
  // rint(100 r); factors beyond the largest show the largest.
  static int32_t SizeItemFor(double resize);
  // The style list's column count for n styles: the whole square root, 1 to 4.
  static int32_t StyleColumnsFor(int32_t styleCount);

  void ApplyChanges(bool setDefaultColors, bool presetLoaded) override;

  ZSelector& StyleList() const noexcept { return *styleList_; }
  ZSelector& SizeSelector() const noexcept { return *sizeSelector_; }
  ZChoiceValue& SizeValue() noexcept { return *size_; }
  ZColorSelectButton& ColorButton(int32_t index) const noexcept { return *colorButtons_[size_t(index)]; }
  const std::vector<ZString>& StyleNames() const noexcept { return styleNames_; }
  const std::array<uint32_t, 5>& MainColors() const noexcept { return mainColors_; }
  bool InvertColors() const noexcept { return invertColors_; }
  bool EnableUpperCase() const noexcept { return enableUpperCase_; }
  // The selected style's name, empty without styles.
  ZString SelectedStyleName() const;

 private:
  // The three columns of the window's row.
  void BuildStyleList(ZLayout& row);
  void BuildSizePanel(ZLayout& row);
  void BuildColorPanel(ZLayout& row);
  // The style's stored colours and flags into the panel, and its buttons repainted.
  void TakeStyleColors();
  void OnStyleChosen(ZControlEventPayload* payload);
  void OnSettingChanged(ZControlEventPayload* payload);
  void OnToggle(ZToolButtonPayload* payload);

  ZSelector* styleList_ = nullptr;
  std::vector<ZString> styleNames_;
  std::unique_ptr<ZChoiceValue> size_;
  bool invertColors_ = false;
  bool enableUpperCase_ = false;
  std::array<uint32_t, 5> mainColors_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  ZSelector* sizeSelector_ = nullptr;
  ZPanel* colorPanel_ = nullptr;
  std::array<ZColorSelectButton*, 5> colorButtons_{};
};
