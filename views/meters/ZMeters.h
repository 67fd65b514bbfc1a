#pragma once
// ZMeters: the meter host of a module. It owns the module's meter sources, bar meters and graph
// meters, knows the shown channels and the sample rate, gates feeding on the audio side,
// refreshes the bars or the time graph on the GUI side, switches the editor between the bar
// view and the time graph and stores the time graph's settings. The time graph shows one value
// per pixel column, made every samples-per-pixel samples, scrolling or sweeping.
//
// Threads: the feed gates run on the audio thread and read atomics only; everything else runs
// on the GUI thread. Reset and the sweep alignment hold the owner's lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "dsp/blocks/ZPitchEstimator.h"
#include "modulation/ZLFOMeterFeed.h"
#include "modulation/ZMeterSource.h"
#include "views/meters/ZMeterGraphLayer.h"
#include "views/meters/ZMeterGraphView.h"

class ZBarMeter;
class ZControl;
class ZGraphMeter;
class ZLockable;
class ZXMLItem;
struct ZStoreContext;

// How bar meters are built (flags) and sized.
struct ZMeterDisplaySettings {
  static constexpr uint8_t kHorizontal = 0x01;
  static constexpr uint8_t kValueText = 0x02;
  static constexpr uint8_t kChannelTexts = 0x04;
  static constexpr uint8_t kDecibelTexts = 0x08;

  uint8_t flags = kValueText;
  int32_t titleFont = 1;
  int32_t valueFont = 0;
  int32_t valueWidth = 40;
  int32_t titleWidth = 80;
  // Kept for the owner.
  int32_t ownerWidth = 30;
  double ownerLength = 120.0;
};

// A spectrum frame with a pitch estimator that can find the period of the metered signal.
struct ZPeriodDetector {
  ZPitchEstimator estimator;
  std::vector<float> frame;
  double frameTime = 0.0;
  double floorValue = 0.0;
};

// One display type of a time-graph axis.
struct ZMeterAxisType {
  ZAxisText text;
  double minimum;
  double maximum;
};

class ZMeters : public ZEventLinks, public ZMeterSourceOwner, public ZMeterHost {
 public:
  static constexpr int32_t kMaximumChannels = 8;
  static constexpr double kSecondsPerPixel = 0.005;
  static constexpr uint8_t kStoreDetectSecondsPerPixel = 0x01;
  static constexpr uint8_t kStoreTempoSync = 0x02;
  static constexpr uint8_t kStoreMode = 0x08;

  ZMeters();
  ~ZMeters() override;

  void AddGraphSource(std::unique_ptr<ZMeterSource> source);
  // Creates the meter's control in the bar panel (the linked host's, when set).
  void AddBarMeter(std::unique_ptr<ZBarMeter> meter);
  void AddMeter(std::unique_ptr<ZGraphMeter> meter);
  // ZMeterHost: the modulator feeds' sources, fed whenever the host is.
  void AddSource(std::unique_ptr<ZMeterSource> source) override;
  bool ShouldFeedMeter(const ZMeterSource& source) const override;

  void Reset();
  // At most 8 channels are shown.
  void Prepare(int32_t channels, double rate);
  // A panel's own host, fed and refreshed while the panel lives: named, prepared at the rate (48
  // kHz before there is one), kept alive without a time graph shown, its editor present.
  void PrepareAsPanelHost(const ZString& hostName, int32_t channels, double rate);
  void SetSampleRate(double rate);
  void UpdateDisplay();
  // [audio thread] The feed gates.
  bool ShouldFeedSource(const ZBarMeter& meter) const;
  bool ShouldFeedMeter(const ZGraphMeter& meter) const;
  // Without an editor the settings are held aside as they are.
  void StoreTimeGraph(const ZStoreContext& context);
  // Loads settings held aside, once the editor exists.
  void ApplyStoredSettings();
  void UpdateTimeGraphScales();
  void UpdateTimeGraphLayout();
  // The time graph's history refresh before it paints: every graph meter's history at the
  // plot width.
  void UpdateHistories();

  // SecondsPerPixel x rate rounded half to even, at least 1.
  static int32_t SamplesPerPixelOf(double secondsPerPixel, double rate);
  // The period detector's frame: the power of two nearest 0.0853 s of samples.
  static int32_t PeriodFrameSize(double rate);
  static const ZMeterAxisType* AxisType(int32_t type);

  const std::vector<std::unique_ptr<ZMeterSource>>& Sources() const noexcept { return sources_; }
  const std::vector<std::unique_ptr<ZBarMeter>>& BarMeters() const noexcept { return barMeters_; }
  const std::vector<std::unique_ptr<ZGraphMeter>>& GraphMeters() const noexcept {
    return graphMeters_;
  }
  double GetSampleRate() const noexcept { return sampleRate_; }
  // The guide lines, bound to the guides (the owner adds them to its time graph).
  ZMeterGuideLayer& GuideLayer(int32_t index) { return *guideLayers_[static_cast<size_t>(index)]; }
  bool IsTimeGraphVisible() const noexcept { return timeGraphVisible.load(std::memory_order_relaxed); }
  // The messages of the last load (the owner passes them on to its load report).
  const ZString& LoadMessages() const noexcept { return loadMessages_; }

  // Set by the owner while its editor with the meter displays exists.
  std::atomic<bool> editorPresent{false};
  ZControl* displayA = nullptr;
  ZControl* displayB = nullptr;
  ZControl* timeGraphHost = nullptr;
  // Colour 1 of its style matches the curves' colours to the look.
  ZControl* styleControl = nullptr;
  ZControl* disabledView = nullptr;
  ZControl* barPanel = nullptr;
  ZMeters* linkedHost = nullptr;
  ZMeterGraphView* timeGraph = nullptr;
  // Shows exactly one of its children.
  ZControl* viewSwitcher = nullptr;
  std::array<ZControl*, 2> enabledControls{};
  std::vector<ZControl*> timeGraphControls;
  int32_t shownChannels = 2;
  int32_t firstShownChannel = 0;
  ZMetersLayer hostLayer;
  // Display types of the two vertical axes (0 = off).
  int32_t leftScaleType = 0;
  int32_t rightScaleType = 0;
  // While it exists, meters are fed and refreshed with the time graph hidden.
  std::unique_ptr<ZEventLinks> keepAlive;
  std::unique_ptr<ZPeriodDetector> periodDetector;
  ZLockable* lock = nullptr;
  bool detectSecondsPerPixel = false;
  int32_t tempoSyncValue = 0;
  std::array<double, 4> guides{1.0, 1.0, 1.0, 1.0};
  std::atomic<bool> enabled{true};
  std::atomic<bool> timeGraphVisible{false};
  // "Mode": the time graph instead of the bars; the owner may point it at a flag of its own.
  std::atomic<bool>* timeGraphMode = &ownTimeGraphMode_;
  bool storeTimeGraphStatic = true;
  int32_t maximumChannels = kMaximumChannels;
  std::atomic<bool> processHiddenGraphs{false};
  std::atomic<bool> frozen{false};
  ZMeterDisplaySettings display;
  double secondsPerPixel = kSecondsPerPixel;
  uint8_t optionFlags = 0;
  uint8_t storeFlags = 0x1F;
  ZString name{"Meters"};

 private:
  // Editor present, not frozen, "Enabled", and the time graph visible or kept alive.
  bool CommonGate() const noexcept;
  bool InTimeGraphMode() const noexcept { return timeGraphMode->load(std::memory_order_relaxed); }
  void SetupPeriodDetector();
  void RepaintDisplays();
  void RelayoutBarPanel();
  void StoreGuides(const ZStoreContext& context);
  void StoreMeters(const ZStoreContext& context);

  double sampleRate_ = 0.0;
  std::atomic<bool> ownTimeGraphMode_{false};
  std::array<std::unique_ptr<ZMeterGuideLayer>, 4> guideLayers_;
  std::vector<std::unique_ptr<ZMeterSource>> sources_;
  std::vector<std::unique_ptr<ZBarMeter>> barMeters_;
  std::vector<std::unique_ptr<ZGraphMeter>> graphMeters_;
  // The time-graph settings held while no editor exists.
  std::unique_ptr<ZXMLItem> storedSettings_;
  bool storedSettingsLoaded_ = false;
  ZString loadMessages_;
};
