#pragma once
// ZModulator: the modulation settings of one parameter. Up to four rows of up to four source
// slots name sources of the plug-in's source list; each slot may reshape its value through a
// transformation curve, each row combines its slots' values, the rows are summed, optionally
// reshaped by the global transformation curve, scaled by Depth, and receive the voice's analog
// drift. The result moves the parameter's normalised value, linearly or on the 20 Hz..20 kHz
// logarithmic scale, and is then wrapped or clamped to 0..1.
//
// The settings are plain fields read by the audio thread without a lock; they change on the main
// thread under the plug-in's processing lock (loads) or between blocks (the editor). The
// transformation envelopes and curves are guarded by their own locks, which the audio thread only
// tries.

#include <array>
#include <cstdint>
#include <memory>

#include "core/ZLockable.h"
#include "dsp/curves/ZEnvelope.h"
#include "dsp/curves/ZEnvelopeCurve.h"
#include "modulation/ZAnalogDrift.h"
#include "modulation/ZModulationVoice.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterModulation.h"

class ZModulationSourceList;
class ZModulator;
class ZParameterOwner;
class ZXMLItem;
struct ZDriftState;

// The overall depth of a modulator, -1..1, shown as a percentage with the target's value at the
// full depth: "50.00% , max <text>".
class ZModulationDepthParameter final : public ZNumberParameter {
 public:
  explicit ZModulationDepthParameter(const ZModulator& modulator);
  ZString NormalizedToText(double n) const override;
  // A percentage t, -100..100: position t x 0.005 + 0.5.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 private:
  const ZModulator& modulator_;
};

class ZModulator final : public ZParameterModulation, public ZEventLinks {
 public:
  static constexpr int32_t kRowCount = 4;
  static constexpr int32_t kSlotCount = 4;
  // Blocks longer than this are modulated as consecutive blocks of this length, so that the
  // scratch made at construction bounds every block.
  static constexpr int32_t kMaxBlockLength = ZModulationVoice::kSourceBlockLength;

  // Values of Domain.
  enum : int32_t { kDomainOff = 0, kDomainLinearFrequency = 1 };
  // Values of a slot's Operation.
  enum : int32_t { kMul = 0, kAdd = 1, kSub = 2, kMax = 3, kMin = 4 };

  // One source of a row. The first slot of a row (its head) gives the row's value; the others
  // combine into it by their operation, weighted by their amount.
  struct Slot : ZEventLinks {
    explicit Slot(double minimum);
    ~Slot();
    // No source, not inverted, Mul, amount 1, no transformation.
    void Reset();
    // [audio thread] The source value as the slot passes it on: 1 - x when inverted, then
    // through the transformation curve when it is enabled.
    double Transform(double x);
    // [audio thread] Transform over a block; dst may be src.
    void TransformBlock(float* dst, const float* src, int32_t count);
    // Gives the slot its transformation envelope (the identity line over y -1..1) and curve,
    // unless it has them.
    void CreateTransformation();
    // Disables the transformation and deletes its envelope and curve.
    void RemoveTransformation();
    // Sizes the curve for the envelope's points, so that rendering never allocates; runs after
    // every edit and load of the envelope.
    void ReserveCurve();
    void OnTransformationEdited(ZEnvelopeChange* change);
    bool HasTransformation() const { return Transformation != nullptr; }

    int32_t SourceIndex = -1;
    bool Invert = false;
    int32_t Operation = kMul;
    // -1..1 for a row's head, 0..1 for the others; default 1.
    ZNumberParameter Amount;
    // The source name as read while no source list can resolve it, so that saving the
    // document again keeps it.
    ZString StoredSource;
    bool TransformationEnabled = false;
    // Guards the transformation envelope and curve; the audio thread only tries it.
    ZCriticalSection Lock;
    std::unique_ptr<ZEnvelope> Transformation;
    std::unique_ptr<ZEnvelopeCurve> Curve;
  };

  // The list is not owned and may be null (no signal); the target is the parameter that owns
  // the modulator, handed to the sources. With a target, the 18 sub-parameters (Depth, Analog
  // drift and the slot amounts) are named after it ("<target> mod  - Depth") and registered with
  // owner when one is given; the modulator's document stores them, the generic store does not.
  ZModulator(ZModulationSourceList* sources, const ZParameter* target,
             ZParameterOwner* owner = nullptr);
  ~ZModulator() override;
  ZEnvelope& GetTransformation() noexcept { return transformation_; }

  ZModulationSourceList* GetSources() const noexcept { return sources_; }
  const ZParameter* GetTarget() const noexcept { return target_; }
  Slot& GetSlot(int32_t row, int32_t slot) { return *slots_[Index(row, slot)]; }
  const Slot& GetSlot(int32_t row, int32_t slot) const { return *slots_[Index(row, slot)]; }
  // -1..1, default 0.
  ZModulationDepthParameter& GetDepth() noexcept { return depth_; }
  // 0..1, default 0: this parameter's share of the plug-in's drift amount.
  ZNumberParameter& GetAnalogDrift() noexcept { return analogDrift_; }

  // Analog drift acts: the plug-in's drift is on and this parameter's amount exceeds 1e-8.
  bool HasAnalogDrift() const;
  // Sets the drift amount and its default to x (the value clamped to 0..1); owners give some
  // parameters a drift of their own.
  void SetAnalogDrift(double x);
  // No slot in use can move within a block and nothing drifts: the parameter stays constant
  // for the block.
  bool AllSourcesStatic() const;
  // Modulation is allowed and the depth's magnitude exceeds 1e-8.
  bool HasDepth() const;
  // Modulation is off, or no slot inside the counts names a source whose owner is on.
  bool AllTargetsIdle() const;
  // [audio thread] The modulation amount of one voice; count is passed to the sources (0 for
  // a one-off value).
  double Evaluate(ZModulationContext* voice, int32_t count);
  // [audio thread] count modulation values of one voice; zeros when nothing modulates.
  void ComputeBlock(ZModulationContext* voice, float* out, int32_t count);
  // [audio thread] The normalised value x with the voice's modulation applied.
  double ModulateValue(double x, ZModulationContext* voice, int32_t count);
  // [audio thread] Applies the modulation in place to count normalised values; nothing when
  // disabled, or with no row in use and no drift.
  void ModulateBlock(ZModulationContext* voice, double* values, int32_t count);
  void ModulateBlock(ZModulationContext* voice, float* values, int32_t count) override;
  // The parameter family's block-rate and ramp forms, read from the same settings.
  void AddToRamp(ZModulationContext* voice, double* values, int32_t count) override {
    ModulateBlock(voice, values, count);
  }
  double GetBlockAmount(ZModulationContext* voice, int32_t count) override {
    return Enabled ? Evaluate(voice, count) : 0.0;
  }
  bool IsFrequencyMode() const override { return Domain == kDomainLinearFrequency; }
  bool WrapsAround() const override { return Circular; }

  // The settings into or from the context's item. A row or slot count outside 0..4 loads
  // clamped into that range.
  void Store(const ZStoreContext& context) override;

  // Whether the block path acts at all.
  bool Enabled = true;
  // Wrap into [0, 1) instead of clamping to [0, 1].
  bool Circular = false;
  // Rows in use, 0..4.
  int32_t Count = 0;
  // Slots in use per row, 0..4.
  std::array<int32_t, kRowCount> SlotCounts{};
  // Per row: the head's value is made bipolar (2v - 1) before it is scaled.
  std::array<bool, kRowCount> UpAndDown{};
  // Whether the rows' sum goes through the transformation curve.
  bool TransformationEnabled = false;
  int32_t Domain = kDomainOff;

 private:
  static int32_t Index(int32_t row, int32_t slot) { return row * kSlotCount + slot; }
  // A transformation envelope on y -1..1 guarded by lock, reset to the identity line from (0, 0)
  // to (1, 1).
  static void ResetTransformation(ZEnvelope& envelope, ZLockable* lock);
  template <class T>
  void ModulateBlockOf(ZModulationContext* voice, T* values, int32_t count);
  // The voice's drift path for one block; null when nothing drifts.
  ZDriftState* TakeDriftState(ZModulationContext* voice) const;
  // ComputeBlock over at most kMaxBlockLength values, continuing the block's drift path.
  void ComputePiece(ZModulationContext* voice, ZDriftState* drift, float* out, int32_t count);
  // One row into destination; false when a slot inside the counts has no source.
  bool ComputeRow(ZModulationContext* voice, int32_t row, float* destination, float* scratch,
                  int32_t count);
  // The rows in use, and on loading the reset of every slot the document leaves out.
  void StoreRows(const ZStoreContext& context);
  void StoreSlot(const ZStoreContext& rowContext, Slot& slot, int32_t j);
  void StoreSlotTransformation(const ZStoreContext& rowContext, Slot& slot, int32_t j);
  void StoreTransformation(const ZStoreContext& context);
  void NameParameters(ZParameterOwner* owner);
  void ReserveTransformationCurve();
  void OnTransformationEdited(ZEnvelopeChange* change);
  // The plug-in's drift settings; off without a source list.
  ZAnalogDriftSettings GetDriftSettings() const;
  // [audio thread] The rows' sum through the transformation curve; unchanged while the curve
  // is being loaded.
  double TransformSum(double sum);
  void TransformBlock(float* values, int32_t count);
  // The index of a stored source name; a name no source has selects the first source.
  int32_t FindStoredSource(const ZString& name) const;

  ZModulationSourceList* sources_;
  const ZParameter* target_;
  std::array<std::unique_ptr<Slot>, kRowCount * kSlotCount> slots_;
  ZModulationDepthParameter depth_;
  ZNumberParameter analogDrift_;
  // Guards the transformation envelope and curve; the audio thread only tries it.
  ZCriticalSection transformationLock_;
  // Over x 0..1 and y -1..1; the identity line until a document gives another.
  ZEnvelope transformation_;
  ZEnvelopeCurve transformationCurve_;
  // Block scratch of kMaxBlockLength floats each: the modulation of a block, a row and a slot's
  // transformed source.
  std::unique_ptr<float[]> blockScratch_;
  std::unique_ptr<float[]> rowScratch_;
  std::unique_ptr<float[]> slotScratch_;
};

