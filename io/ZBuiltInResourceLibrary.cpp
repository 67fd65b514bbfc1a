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

ZResourceLibrary& ZBuiltInResourceLibrary::GetLibrary() {
  const std::lock_guard<std::mutex> lock(lock_);
  if (!loaded_ && block_.GetSize() > 0) {
    loaded_ = true;
    library_.LoadInPlace(block_);
  }
  return library_;
}

void ZBuiltInResourceLibrary::Start(ZLibraryContext& context) {
  const std::lock_guard<std::mutex> lock(lock_);
  const ZLibraryContext::Block block = context.GetResourceBlock();
  if (block.size == 0) return;
  // The block is program data: read in place, never written.
  block_.Attach(const_cast<void*>(block.data), block.size);
}

void ZBuiltInResourceLibrary::Shutdown(ZLibraryContext&) {
  const std::lock_guard<std::mutex> lock(lock_);
  library_.Clear();
  block_.Clear();
  loaded_ = false;
}

bool ZBuiltInResourceLibrary::IsEmpty() {
  const std::lock_guard<std::mutex> lock(lock_);
  // A block not parsed yet is taken to hold what its definition lists.
  return library_.GetResourceCount() == 0 && (loaded_ || block_.GetSize() == 0);
}

void ZBuiltInResourceLibrary::LoadFile(const ZString& path) {
  const std::lock_guard<std::mutex> lock(lock_);
  loaded_ = true;
  library_.LoadFile(path);
}
