#pragma once
// ZValueMeter: the bar display of one meter source: per channel a bar from 0 to the level in
// two colours (split 8/9) and a thin marker at the held peak, with an optional value text (the
// "Content" button, or each channel's own text). ZLevelMeter hangs its bar from the top down to
// the value (a gain-reduction display: 1 is no reduction) with splits 0.25 and 0.5.
//
// Threads: [GUI thread] everything; the bars read the range bounds as relaxed atomics.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "views/meters/ZMeter.h"
#include "widgets/editors/ZMeterSegment.h"

class ZButton;
class ZMeterBar;
class ZPanel;

// One range item of a bar: its painted segment between two bounds.
struct ZMeterRange {
  explicit ZMeterRange(bool threeZones);
  // Writes a bound only when it differs, and marks the change.
  void Set(double lower, double upper) noexcept;
  double Lower() const noexcept { return lower.load(std::memory_order_relaxed); }
  double Upper() const noexcept { return upper.load(std::memory_order_relaxed); }
  // Colour indices of the zones, each with a word that selects the style colour as it is.
  void SetColors(std::initializer_list<int32_t> indices) noexcept;

  std::unique_ptr<ZMeterSegment> segment;
  std::atomic<double> lower{0.0};
  std::atomic<double> upper{0.0};
  bool changed = false;
};

class ZValueMeter : public ZBarMeter {
 public:
  explicit ZValueMeter(const ZString& name);
  ~ZValueMeter() override;

  void UpdateLayout() override;
  ZControl* CreateControl(ZControl* parent) override;
  void Update() override;
  virtual double TransformValue(double value) const { return value; }
  virtual void SetValues(int32_t channel, double level, double peak);

  ZPanel* Panel() const noexcept { return panel_; }
  ZButton* ValueButton() const noexcept { return valueButton_; }
  ZMeterBar* ChannelControl(int32_t channel) const;
  int32_t ShownControlCount() const noexcept { return static_cast<int32_t>(controls_.size()); }
  // Item arrays A, B (two zones) and C, D (three zones), one item per channel.
  const ZMeterRange& ItemA(int32_t c) const { return *a_[Index(c)]; }
  const ZMeterRange& ItemB(int32_t c) const { return *b_[Index(c)]; }

  bool barLayer1 = true;
  bool barLayer2 = false;
  double split1 = 0.5;
  double split2 = 8.0 / 9.0;

 protected:
  // The splits onto channel c's items.
  void ApplySplits(int32_t c);
  ZMeterRange* A(int32_t c) { return HasItems(c, a_) ? a_[Index(c)].get() : nullptr; }
  ZMeterRange* B(int32_t c) { return HasItems(c, b_) ? b_[Index(c)].get() : nullptr; }
  ZMeterRange* C(int32_t c) { return HasItems(c, c_) ? c_[Index(c)].get() : nullptr; }
  ZMeterRange* D(int32_t c) { return HasItems(c, d_) ? d_[Index(c)].get() : nullptr; }

 private:
  using Items = std::vector<std::unique_ptr<ZMeterRange>>;
  static size_t Index(int32_t c) noexcept { return static_cast<size_t>(c); }
  static bool HasItems(int32_t c, const Items& items) noexcept {
    return c >= 0 && Index(c) < items.size();
  }
  void BuildControl();
  void OnValueClicked(ZClickEventPayload* payload);
  void OnPanelDestroyed(ZControlEventPayload* payload);
  // Takes the bars' pointers to the items back.
  void ReleaseControls() noexcept;
  // The caption of a value text.
  ZString ValueText(double peak, double maximum) const;

  ZPanel* panel_ = nullptr;
  std::vector<ZMeterBar*> controls_;
  ZButton* valueButton_ = nullptr;
  Items a_, b_, c_, d_;
};

class ZLevelMeter : public ZValueMeter {
 public:
  explicit ZLevelMeter(const ZString& name);

  // Values at the top become 1.01 and leave an empty range.
  void SetValues(int32_t channel, double level, double peak) override;
};
