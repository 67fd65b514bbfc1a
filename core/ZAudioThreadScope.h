#pragma once

// Marks the stretch of a thread that runs an audio block (the host's process call and the
// plug-in's block): code below it that shares a lock with other threads only tries it, and what
// it cannot do without waiting it leaves for a thread that may wait. Scopes nest.

class ZAudioThreadScope {
 public:
  ZAudioThreadScope() noexcept;
  ~ZAudioThreadScope();
  ZAudioThreadScope(const ZAudioThreadScope&) = delete;
  ZAudioThreadScope& operator=(const ZAudioThreadScope&) = delete;

  // True on a thread inside at least one scope.
  static bool Active() noexcept;
};
