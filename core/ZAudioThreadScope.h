#pragma once

// Marks the stretch of a thread that runs an audio block (the host's process call and the
// plug-in's block): code below it that shares a lock with other threads only tries it, and what
// it cannot do without waiting it leaves for a thread that may wait. Scopes nest.
//
// The thread that entered the last block is remembered, because some hosts call in from their
// audio thread between process calls too (a VST2 host's parameter changes outside its process
// call): OnAudioThread answers for those calls as well.

class ZAudioThreadScope {
 public:
  ZAudioThreadScope() noexcept;
  ~ZAudioThreadScope();
  ZAudioThreadScope(const ZAudioThreadScope&) = delete;
  ZAudioThreadScope& operator=(const ZAudioThreadScope&) = delete;

  // True on a thread inside at least one scope.
  static bool Active() noexcept;
  // [any thread] True inside a scope and on the thread that entered the last block.
  static bool OnAudioThread() noexcept;
  // [not the audio thread] Forgets the last block's thread: a set-up starts processing over,
  // and the host's next block names its thread again.
  static void ForgetBlockThread() noexcept;
};
