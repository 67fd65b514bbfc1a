#pragma once
// The plug-in's list of modulation sources (LFOs, envelopes, MIDI values...) as parameters'
// modulators see it. A moving source is rendered once per voice and block into the voice's
// record of it and shared by every parameter it modulates.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "modulation/ZModulationSourceList.h"

class ZModulationVoice;
class ZParameter;

class ZModulationSource {
 public:
  ZModulationSource(const ZString& name, bool constant) : name_(name), constant_(constant) {}
  virtual ~ZModulationSource() = default;

  const ZString& GetName() const { return name_; }
  // The value never changes within a block.
  bool IsConstant() const { return constant_; }
  // The switch of the object the source belongs to; null for a source without one.
  void SetOwnerSwitch(const std::atomic<bool>* on) { ownerSwitch_ = on; }
  bool HasOwner() const { return ownerSwitch_ != nullptr; }
  // [audio thread] A source whose owner is switched off contributes nothing.
  bool IsOn() const {
    return ownerSwitch_ == nullptr || ownerSwitch_->load(std::memory_order_relaxed);
  }

  // [audio thread] data is the voice's own data for the source, null when it has none.
  virtual bool IsConstantFor(ZModulationVoice& voice, void* data, int32_t count) = 0;
  // The block the voice's record holds is stale even within the block.
  virtual bool NeedsRender() const = 0;
  virtual double Value(ZModulationVoice& voice, void* data, const ZParameter* target,
                       int32_t count) = 0;
  virtual void RenderBlock(ZModulationVoice& voice, void* data, const ZParameter* target,
                           float* out, int32_t count) = 0;

 private:
  ZString name_;
  bool constant_;
  const std::atomic<bool>* ownerSwitch_ = nullptr;
};

class ZModulationSources final : public ZModulationSourceList {
 public:
  // [main thread] Appends a source (not owned) under its name.
  void Add(ZModulationSource* source);
  int32_t GetCount() const { return static_cast<int32_t>(sources_.size()); }
  // Written by the plug-in between blocks.
  ZAnalogDriftSettings DriftSettings;

  int32_t FindSource(const ZString& name) const override;
  ZString GetSourceName(int32_t index) const override;
  bool IsSourceOn(int32_t index) const override { return sources_[Checked(index)]->IsOn(); }
  bool IsSourceConstant(int32_t index) const override;
  bool IsConstantFor(ZModulationContext* voice, int32_t index, int32_t count) override;
  double GetValue(ZModulationContext* voice, const ZParameter* target, int32_t index,
                  int32_t count) override;
  // A source active for the voice renders into the voice's record once per block (again only
  // when it asks to); an inactive one, or an evaluation without a voice, gives zeros.
  const float* GetSourceBlock(ZModulationContext* voice, const ZParameter* target, int32_t index,
                              int32_t count) override;
  ZAnalogDriftSettings GetDriftSettings() const override { return DriftSettings; }

 private:
  static size_t Checked(int32_t index) { return static_cast<size_t>(index); }
  // The voice of an evaluation, null without one.
  static ZModulationVoice* VoiceOf(ZModulationContext* context);

  std::vector<ZModulationSource*> sources_;
  std::map<std::string, int32_t> names_;
};
