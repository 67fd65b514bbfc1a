#include "io/ZBuiltInResourceLibrary.h"

namespace {

// Registered at load, like the block itself, so the first start already finds it.
[[maybe_unused]] ZBuiltInResourceLibrary& kRegisteredAtLoad = ZBuiltInResourceLibrary::Get();

}  // namespace

// Never destroyed, like the context that keeps a pointer to it.
ZBuiltInResourceLibrary& ZBuiltInResourceLibrary::Get() {
  static ZBuiltInResourceLibrary* const library = [] {
    auto* created = new ZBuiltInResourceLibrary;
    ZLibraryContext::RegisterResourceLibrary(created);
    return created;
  }();
  return *library;
}

void ZBuiltInResourceLibrary::Start(ZLibraryContext& context) {
  const ZLibraryContext::Block block = context.GetResourceBlock();
  if (block.size == 0) return;
  // The block is program data: read in place, never written.
  block_.Attach(const_cast<void*>(block.data), block.size);
  library_.LoadInPlace(block_);
}

void ZBuiltInResourceLibrary::Shutdown(ZLibraryContext&) {
  library_.Clear();
  block_.Clear();
}
