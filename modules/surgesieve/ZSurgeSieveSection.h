#pragma once
// What the programmable filter's LFO and follower sections share: the per-channel output
// buffer, the tab and panel switch that head the section's panel, the name-only entry that heads
// its depth parameters, and the four depths by which the section moves the filter's frequency,
// Q, character and drive.

#include <array>
#include <atomic>
#include <cstdint>

#include "dsp/blocks/ZDspStateBuffers.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZAudioPlugin;

// A hidden, unstored entry that only carries a name into the parameter list.
class ZNameOnlyParameter : public ZParameter {
 public:
  static constexpr int32_t kKindNameOnly = 9;

  int32_t GetKind() const override { return kKindNameOnly; }

  // Registered under the name alone with the key "~" (never stored), hidden from the host.
  static void RegisterNameOnly(ZNameOnlyParameter& parameter, ZParameterOwner* owner,
                               const ZString& name);
};

// Hides a parameter from the host's list.
void ZSurgeSieveHide(ZParameter& parameter);

class ZSurgeSieveSection {
 public:
  static constexpr int32_t kControls = 4;  // frequency, Q, character, drive

  // The literal texts of a section kind.
  struct Texts {
    const char* name;                    // "LFO " or "Follower "
    const char* depthKeys[kControls];    // "LF", "LQ", ...
    const char* depthHelps[kControls];
  };

  ZSurgeSieveSection();
  virtual ~ZSurgeSieveSection() = default;
  ZSurgeSieveSection(const ZSurgeSieveSection&) = delete;
  ZSurgeSieveSection& operator=(const ZSurgeSieveSection&) = delete;

  // The first stage of the section's parameters: the name-only entry, then the four depths
  // named after the section.
  void CreateDepthParameters(ZAudioPlugin* owner, const Texts& texts, int32_t number);
  // The hidden tab (count field 4) and the panel switch, on for section 1.
  void CreatePanelHead(ZAudioPlugin* owner, const char* name, const char* tabKey,
                       const char* enableKey, const char* help, uint32_t colour,
                       int32_t number);

  // A name or key of section number: the literal followed by the number ("LFO 1", "LF1").
  static ZString Numbered(const char* literal, int32_t number);

  // [audio thread] The four depths as the block uses them; all 0 while the section is off.
  std::array<float, kControls> GetDepths() const;
  bool IsActive() const noexcept { return active_.load(std::memory_order_relaxed); }
  void SetActive(bool on) noexcept { active_.store(on, std::memory_order_relaxed); }

  ZDspStateBuffers Output;
  ZTabStateParameter Tab;
  ZPresetSelectorParameter Enable;
  ZNameOnlyParameter Source;
  std::array<ZPercentParameter, kControls> Depths;

 private:
  std::atomic<bool> active_{false};
};
