#pragma once
// ZStepSequence: the modal window in which the user draws a sequence of 2 to 32 steps. Over a
// signal generator it edits the generator's step count, values, types, "Base on 0%" switch and
// quantization, shows the generator's rendered steps and offers the types palette (the 37 step
// shapes as icons), a quantization knob and random values and shapes; without one (the envelope
// menu's stairs) it edits the caller's count and 32 values only.
//
// The window edits the caller's data in place. A snapshot taken at construction (values, count
// and types) is written back by Cancel; the quantization and "Base on 0%" keep their new state.
// Step sequences are kept as presets of their own in the folder "ZStepSequence".
//
// Threads: [GUI thread] everything; the generator's settings are written under its settings lock
// and handed to its renderer through its change protocol.

#include <array>
#include <cstdint>
#include <memory>

#include "core/ZLockable.h"
#include "draw/ZBitmap.h"
#include "gui/ZControl.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZNumericValue.h"
#include "views/graph/ZGraphScale.h"
#include "views/shapes/ZSpecialIntValue.h"
#include "views/shapes/ZStepSequenceLayer.h"
#include "views/shapes/ZStepSequenceStore.h"

class ZButton;
class ZGraphEditor;
class ZKnob;
class ZSignalGenerator;
struct ZSignalGeneratorEvent;

class ZStepSequence : public ZControl {
 public:
  static constexpr char kFolder[] = "ZStepSequence";
  static constexpr int32_t kTypeCount = 37;
  static constexpr int32_t kIconSize = 32;
  static constexpr int32_t kRandomizeIcon = 112;

  // Builds the whole window; the caller shows it with ShowModal (1 Ok, 2 Cancel) and destroys it.
  // count and values are the caller's (the generator's own with a generator).
  ZStepSequence(ZControl& parent, const ZString& name, const ZString& caption, int32_t* count,
                double* values, ZSignalGenerator* generator, ZControl* owner);
  ~ZStepSequence() override;

  // The preset form (ZStepSequenceStore); a load applies and rebuilds.
  bool Store(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;

  // The step axis from the count, the value axis from the quantization, and the layer's
  // default value back to 0.
  void Rebuild();
  // With a generator: its settings into force and rendered, every step's events; then the
  // editor's on-change event and a repaint.
  void Apply();

  void OnStepsChanged(ZControlEventPayload* payload);
  void OnBaseClicked(ZClickEventPayload* payload);
  void OnQuantizationChanged(ZControlEventPayload* payload);
  void OnCancel(ZClickEventPayload* payload);
  void OnRandomValues(ZClickEventPayload* payload);
  void OnRandomShapes(ZClickEventPayload* payload);
  void OnTypeClicked(ZControlEventPayload* payload);

  ZStepSequenceLayer& GetLayer() noexcept { return layer_; }
  ZGraphEditor& GetGraph() const noexcept { return *graph_; }
  ZIntValue& GetCountValue() noexcept { return *countValue_; }
  ZSpecialIntValue& GetQuantizationValue() noexcept { return *quantization_; }
  ZPresetManager& GetPresetManager() noexcept { return presets_; }
  // The type icons, made when the palette was built (empty bitmaps without a generator).
  const ZBitmap& GetTypeIcon(int32_t type) const noexcept {
    return icons_[static_cast<size_t>(type)];
  }
  // The bottom grid's column count: 4 with a generator, 2 without.
  int32_t GetGridColumns() const noexcept { return gridColumns_; }
  const ZGraphScale& GetStepScale() const noexcept { return stepScale_; }
  const ZGraphScale& GetPercentScale() const noexcept { return percentScale_; }
  const ZGraphScale& GetLevelScale() const noexcept { return levelScale_; }
  // The quantization in force: 1..100 (below 2 counts as off).
  int32_t GetQuantization() const noexcept { return quantization_->Get(); }

 private:
  ZStepSequenceData Data() noexcept;
  void BuildPalette();
  void BuildBottomGrid();
  void MakeIcon(int32_t type);
  bool BaseOnZero() const noexcept;
  // The generator's settings lock, or none without a generator.
  ZWaitOrTryLockGuard LockSteps() const;
  // The count value's number into the caller's count (under the generator's lock).
  void CommitCount();
  void OnLayerValue(ZBarEditEvent* event);
  void OnGeneratorChanged(ZSignalGeneratorEvent* event);

  int32_t* count_;
  double* values_;
  ZSignalGenerator* generator_;
  ZPresetManager presets_;
  std::unique_ptr<ZIntValue> countValue_;
  ZGraphScale stepScale_;
  ZGraphScale percentScale_;
  ZGraphScale levelScale_;
  std::unique_ptr<ZSpecialIntValue> quantization_;
  std::array<ZBitmap, kTypeCount> icons_;
  ZStepSequenceLayer layer_;
  std::array<double, ZStepSequenceData::kMaxSteps> snapshotValues_{};
  std::array<int32_t, ZStepSequenceData::kMaxSteps> snapshotTypes_{};
  int32_t snapshotCount_ = 2;
  int32_t ownQuantization_ = 1;
  int32_t gridColumns_ = 2;
  // Children: the window owns them.
  ZGraphEditor* graph_ = nullptr;
  ZKnob* countKnob_ = nullptr;
};
