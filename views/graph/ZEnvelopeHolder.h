#pragma once

// ZEnvelopeHolder: what preset and clipboard operations need of an object that shows an
// envelope: the envelope, its lock and a way to announce that it changed.

class ZEnvelope;
class ZLockable;

class ZEnvelopeHolder {
 public:
  virtual ZEnvelope* GetEnvelope() = 0;
  // Null when there is no envelope or it has no lock.
  virtual ZLockable* GetLock() = 0;
  virtual void NotifyChanged() = 0;

 protected:
  ZEnvelopeHolder() = default;
  ~ZEnvelopeHolder() = default;
};
