#pragma once
// The library context's built-in resource library: a ZResourceLibrary that the context fills from
// the registered resource block at every start (in place, never copied) and empties at shutdown.
// Module start-up loads the "zrf" side file into it when the block holds nothing.
//
// It registers itself with the context when this file is linked in, before any entry point runs.

#include "core/ZLibraryContext.h"
#include "core/ZMemoryStream.h"
#include "io/ZResourceLibrary.h"

class ZBuiltInResourceLibrary final : public ZLibraryContext::ResourceLibrary {
 public:
  static ZBuiltInResourceLibrary& Get();

  // [while the context is started] Look-ups by resource id; no lock: loading happens only at
  // start and shutdown, under the module lock.
  ZResourceLibrary& GetLibrary() noexcept { return library_; }

  // [module lock held]
  void Start(ZLibraryContext& context) override;
  void Shutdown(ZLibraryContext& context) override;
  bool IsEmpty() override { return library_.GetResourceCount() == 0; }
  void LoadFile(const ZString& path) override { library_.LoadFile(path); }

 private:
  ZBuiltInResourceLibrary() = default;
  ~ZBuiltInResourceLibrary() = default;

  ZMemoryStream block_;  // attached to the registered block, outside memory
  ZResourceLibrary library_;
};
