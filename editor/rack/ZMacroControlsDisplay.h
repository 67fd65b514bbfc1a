#pragma once
// ZMacroControlsDisplay: the plug-in's macro controls (its multiparameters) in its panel, one row
// per visible, named one under its display name. One in meter mode is a meter bar that follows
// its value at every tick, as the face's meters do. A continuous one is a knob over its value,
// whose text entry offers the tool its unit asks for (a time or a frequency); a stepped one (a
// switch, a trigger, banks in a selector style) is a menu over a value list of its own, whose
// choice sets the multiparameter and which follows the value at every tick.
//
// Threads: [main thread] everything.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZModuleDisplay.h"

class ZLiveMeterBar;
class ZMultiParameter;
class ZMultiParameterMenuValue;
class ZPanel;
class ZPanelBinding;
class ZSelectorItem;
class ZValueButton;
struct ZControlEventPayload;

class ZMacroControlsDisplay : public ZModuleDisplay, public ZEventLinks {
 public:
  struct Menu {
    ZMultiParameter* multiParameter = nullptr;
    ZValueButton* button = nullptr;
    // Owned by the button.
    ZMultiParameterMenuValue* value = nullptr;
    std::vector<std::unique_ptr<ZSelectorItem>> items;
  };

  // Null when the plug-in has no visible, named multiparameter.
  static std::unique_ptr<ZMacroControlsDisplay> Create(ZControl& slot, ZAudioPlugin& plugin);
  ZMacroControlsDisplay(ZControl& slot, const std::vector<ZMultiParameter*>& shown);
  ~ZMacroControlsDisplay() override;

  ZControl& View() const override;
  // Moves every meter and every menu to its multiparameter's value.
  void Tick() override;
  bool IsAttached() const override { return false; }

  // The control of the multiparameter, or null when it is not shown.
  ZControl* ControlOf(const ZMultiParameter& multiParameter) const;
  const std::vector<std::unique_ptr<Menu>>& Menus() const noexcept { return menus_; }
  const std::vector<std::pair<const ZMultiParameter*, ZLiveMeterBar*>>& Meters() const noexcept {
    return meters_;
  }

 private:
  void OnMenuChosen(ZControlEventPayload* payload);

  ZPanel* panel_ = nullptr;
  std::vector<std::pair<const ZMultiParameter*, ZControl*>> controls_;
  std::vector<std::unique_ptr<Menu>> menus_;
  // The bars are children of the panel, owned by it.
  std::vector<std::pair<const ZMultiParameter*, ZLiveMeterBar*>> meters_;
  std::vector<std::unique_ptr<ZPanelBinding>> bindings_;
};
