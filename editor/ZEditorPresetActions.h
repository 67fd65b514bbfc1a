#pragma once

// ZEditorPresetActions: what the editor's top bar and settings menu ask of the product's presets
// and A/B slots. The product implements it over its preset registry and slots; the editor holds
// it without owning it and, while none is set, leaves those buttons without effect.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZString.h"

class ZNormalizedValue;

class ZEditorPresetActions {
 public:
  virtual ~ZEditorPresetActions() = default;

  // New random values (variation: small changes) for the macro controls of the scope; the
  // empty scope is every public one. Records an undo step first.
  virtual void RandomizeScope(const ZString& scope, bool variation) = 0;
  // Loads the previous (-1) or next (+1) preset of the preset set presetId names.
  virtual void StepPreset(int32_t step, const ZString& presetId) = 0;
  virtual void SwitchABSlot() = 0;
  virtual void CopyABSlot() = 0;
  // The oversampling factor from the product's oversampling choice, then the latency report.
  virtual void ApplyOversamplingChoice(bool updateLatency) = 0;
  // The user's folder of the main preset set (created when missing).
  virtual ZString PresetsFolder() = 0;
  // What the "a" (slot 0) and "b" (slot 1) buttons show: 1 while the slot is current. Not owned.
  virtual ZNormalizedValue& ABSelectedValue(uint8_t slot) = 0;
  // What the "oversampling" button shows and sets: the oversampling choice. Not owned.
  virtual ZNormalizedValue& OversamplingChoiceValue() = 0;
};
