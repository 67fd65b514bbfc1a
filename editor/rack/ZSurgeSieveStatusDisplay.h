#pragma once
// ZSurgeSieveStatusDisplay: the programmable filter's compiler status in its panel, one line of
// markup: "Ok" in green, or the compiler's message in red with its markup characters escaped by
// the module, so that typed text never becomes a tag. Read again when the program changed.
//
// Threads: [main thread] everything; the module compiles on the thread that changes its text.

#include <cstdint>

#include "core/ZString.h"
#include "editor/rack/ZModuleDisplay.h"

class ZStatic;
class ZSurgeSieve;

class ZSurgeSieveStatusDisplay : public ZModuleDisplay {
 public:
  ZSurgeSieveStatusDisplay(ZControl& slot, const ZSurgeSieve& sieve);

  ZControl& View() const override;
  void Tick() override;
  bool IsAttached() const override { return false; }

  // The markup shown.
  const ZString& Shown() const noexcept { return shown_; }

 private:
  void Show();

  const ZSurgeSieve& sieve_;
  ZStatic* status_ = nullptr;  // a child of the slot, owned by it
  ZString shown_;
  int32_t revision_ = -1;
};
