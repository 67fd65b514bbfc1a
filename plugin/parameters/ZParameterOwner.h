#pragma once
// What a parameter and the rebuild guard need of the plug-in that owns them. The plug-in base
// implements it; a parameter without an owner is named but listed nowhere.

#include <cstdint>

class ZParameter;
class ZParameterLinkList;

class ZParameterOwner {
 public:
  virtual ~ZParameterOwner() = default;

  // Appends the parameter to the owner's parameter list.
  virtual void AddParameter(ZParameter* parameter) = 0;
  // Asks for a processing reset before the next block. [any thread]
  virtual void RequestReset() = 0;
  // Sets whether rebuilds of the host parameter table are deferred; returns the earlier state.
  virtual bool SetRebuildDeferred(bool deferred) = 0;
  virtual void RebuildParameters(bool resolveLinks) = 0;

  // Deletes every record of a link list, frees its storage and leaves it empty.
  static void DestroyParameters(ZParameterLinkList& list) noexcept;
};

// Defers rebuilds of the owner's parameter table for a scope; the outermost guard rebuilds once
// when it ends.
class ZRebuildGuard {
 public:
  explicit ZRebuildGuard(ZParameterOwner* owner)
      : owner_(owner), saved_(owner != nullptr && owner->SetRebuildDeferred(true)) {}
  ZRebuildGuard(const ZRebuildGuard&) = delete;
  ZRebuildGuard& operator=(const ZRebuildGuard&) = delete;
  // Why noexcept: a rebuild that throws here would leave the table half built; ending the
  // program is the lesser harm.
  ~ZRebuildGuard() noexcept { Apply(); }

  void Apply() noexcept {
    if (owner_ == nullptr) return;
    ZParameterOwner* owner = owner_;
    owner_ = nullptr;
    owner->SetRebuildDeferred(saved_);
    if (!saved_) owner->RebuildParameters(true);
  }

 private:
  ZParameterOwner* owner_;
  bool saved_;
};
