#pragma once
// ZModulatorMetersDisplay: meter feeds in a panel: the three meters of a modulator section (its
// level, its value and its output), or the programmable filter's two follower outputs, shown
// either as bars, one per meter, or as the time graph of their histories, one curve per meter.
// Its "Mode" switch chooses between the two (the meter host's view switcher), and the time
// graph's settings, the mode among them, are the section's "Meters2": read when the display is
// made and kept there when the mode changes. The display is the feeds' meter host while it
// lives: the feeds attach to it when it is made and detach in its destructor, before the host
// frees their sources, so a closed panel costs the audio side only a closed gate.
//
// Threads: [main thread] everything; the feeds write their sources on the audio side.

#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "editor/rack/ZMeterTimeGraph.h"
#include "editor/rack/ZModuleDisplay.h"
#include "modulation/ZLFOMeterFeed.h"
#include "views/meters/ZMeters.h"

class ZCheckBox;
class ZKeptSettings;
struct ZControlEventPayload;

class ZModulatorMetersDisplay : public ZModuleDisplay, public ZEventLinks {
 public:
  // title: the section's name, the view's caption. The feeds and the settings (null: none kept)
  // outlive the display.
  ZModulatorMetersDisplay(ZControl& slot, std::vector<ZLFOMeterFeed*> feeds, const ZString& title,
                          double sampleRate, ZKeptSettings* settings = nullptr);
  ~ZModulatorMetersDisplay() override;

  ZControl& View() const override;
  // The bars take the sources' levels, the curves their histories; repaints the shown view when
  // its content moved.
  void Tick() override;
  bool IsAttached() const override;

  // The bar of feed i (a section's: 0 the level, 1 the value, 2 the output) as last shown, 0..1.
  double Position(int32_t meter) const { return shown_[static_cast<size_t>(meter)]; }
  ZMeters& Host() noexcept { return host_; }
  ZCheckBox& ModeSwitch() const noexcept { return *mode_; }
  ZControl& BarView() const noexcept;
  ZControl& TimeGraphView() const noexcept;
  // The time graph instead of the bars; the section keeps the settings.
  void SetTimeGraphMode(bool on);

 private:
  class Bars;

  void OnModeChanged(ZControlEventPayload* payload);
  // The host's time-graph settings into the section's, or from them.
  void KeepSettings();
  void LoadSettings();

  std::vector<ZLFOMeterFeed*> feeds_;
  ZKeptSettings* settings_ = nullptr;
  ZMeters host_;
  ZControl* frame_ = nullptr;
  ZCheckBox* mode_ = nullptr;
  Bars* bars_ = nullptr;
  ZMeterTimeGraph* graph_ = nullptr;
  std::vector<double> shown_;
  // Each graph meter's history position at the last tick.
  std::vector<int32_t> historyPositions_;
};
