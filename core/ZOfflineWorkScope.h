#pragma once

// Work that an offline render's thread does between blocks in place of a timer (storage growth,
// a redesign): the audio-thread scopes around it (ZAudioThreadScope) are set aside while it
// lives, and the thread stops counting as the audio thread of the instances whose blocks it
// runs, so that the work allocates as it would on the timer thread. Offline only: a real-time
// audio thread never allocates.

#include <cstdint>

class ZOfflineWorkScope {
 public:
  ZOfflineWorkScope() noexcept;
  ~ZOfflineWorkScope();
  ZOfflineWorkScope(const ZOfflineWorkScope&) = delete;
  ZOfflineWorkScope& operator=(const ZOfflineWorkScope&) = delete;

 private:
  int32_t setAside_;
};
