#pragma once
// ZLoadStandIn: while a top-level plug-in loads a state with audio running, a second instance of
// its class, loaded with the settings from before the load and set up as the plug-in is, plays
// the plug-in's blocks. The load keeps the plug-in's locks as long as it needs, and no block
// passes through dry meanwhile; the blocks return to the plug-in when the stand-in is withdrawn.
// Built on the loading thread, never on the audio thread. [main thread]

#include <memory>

class ZAudioPlugin;
class ZXMLItem;

class ZLoadStandIn {
 public:
  // Builds and publishes the stand-in from settings (the plug-in's state before the load).
  // Nothing when the plug-in is not playing or is a module, when its class makes no stand-in, or
  // when the stand-in cannot be built or set up exactly as the plug-in is (the load then runs as
  // without one).
  ZLoadStandIn(ZAudioPlugin& plugin, ZXMLItem& settings);
  // Whether a load of plugin now would try one: a top-level plug-in that plays.
  static bool IsWanted(const ZAudioPlugin& plugin);
  ~ZLoadStandIn() { Withdraw(); }
  ZLoadStandIn(const ZLoadStandIn&) = delete;
  ZLoadStandIn& operator=(const ZLoadStandIn&) = delete;

  bool IsPublished() const noexcept { return standIn_ != nullptr; }
  // Hands the blocks back to the plug-in and lets the stand-in go.
  void Withdraw() noexcept;

 private:
  // The stand-in plays blocks exactly as the plug-in would: same buses, channels and latency.
  static bool MatchesSetup(const ZAudioPlugin& plugin, const ZAudioPlugin& standIn);
  static void Release(std::unique_ptr<ZAudioPlugin> standIn) noexcept;

  ZAudioPlugin& plugin_;
  std::unique_ptr<ZAudioPlugin> standIn_;
};
