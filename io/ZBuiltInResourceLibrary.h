#pragma once
// The library context's built-in resource library: a ZResourceLibrary over the resource block
// registered for every start (read in place, never copied), emptied at shutdown. Its definition
// is parsed at the first look-up after a start: only a window's style reads it, so an instance
// without one never holds it. Module start-up loads the "zrf" side file into it when the block
// holds nothing.
//
// It registers itself with the context when this file is linked in, before any entry point runs.

#include <mutex>

#include "core/ZLibraryContext.h"
#include "core/ZMemoryStream.h"
#include "io/ZResourceLibrary.h"

class ZBuiltInResourceLibrary final : public ZLibraryContext::ResourceLibrary {
 public:
  static ZBuiltInResourceLibrary& Get();

  // [while the context is started] Look-ups by resource id. The first call after a start parses
  // the block's definition, and throws what parsing it throws (the library then holds the
  // entries before the faulty one). Starting and shutting down happen under the module lock.
  ZResourceLibrary& GetLibrary();

  // [module lock held]
  void Start(ZLibraryContext& context) override;
  void Shutdown(ZLibraryContext& context) override;
  // No resources: no block was registered (or its definition names none) and no file was loaded.
  bool IsEmpty() override;
  // The file's resources take the place of the block's.
  void LoadFile(const ZString& path) override;

 private:
  ZBuiltInResourceLibrary() = default;
  ~ZBuiltInResourceLibrary() = default;

  std::mutex lock_;
  ZMemoryStream block_;  // attached to the registered block, outside memory
  ZResourceLibrary library_;
  // The library holds the block's definition, or a file in its place.
  bool loaded_ = false;
};
