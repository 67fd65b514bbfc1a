#include "core/ZLibraryContext.h"

#include "core/ZGlobalEventLock.h"

namespace {

std::atomic<bool> started{false};

// Constructed at load, before any entry point, so that every later use finds it built.
[[maybe_unused]] ZLibraryContext& kConstructedAtLoad = ZLibraryContext::Get();

}  // namespace

// Never destroyed: events, buffers and nodes that live in static objects of other libraries are
// released by their destructors after this file's, and still reach the locks and pools. What the
// context must undo at unload is done by Shutdown, which the module registry's unload runs.
ZLibraryContext& ZLibraryContext::Get() {
  static ZLibraryContext* const context = new ZLibraryContext;
  return *context;
}

ZLibraryContext::ZLibraryContext() = default;

void ZLibraryContext::RegisterResourceBlock(const void* data, uint32_t size) {
  Get().resourceBlock_ = {data, size};
}

void ZLibraryContext::RegisterSecondBlock(const void* data, uint32_t size) {
  Get().secondBlockRegistered_ = {data, size};
}

void ZLibraryContext::RegisterTexts(const char* const (*pairs)[2]) { Get().texts_ = pairs; }

void ZLibraryContext::RegisterService(Service* service) { Get().services_.Push(service); }

void ZLibraryContext::RegisterResourceLibrary(ResourceLibrary* library) {
  Get().resourceLibrary_ = library;
  RegisterService(library);
}

bool ZLibraryContext::IsStarted() const { return started.load(std::memory_order_acquire); }

void ZLibraryContext::Start() {
  if (IsStarted()) return;
  if (secondBlockRegistered_.size > 0) secondBlock_ = secondBlockRegistered_;
  if (texts_ != nullptr)
    for (const char* const (*pair)[2] = texts_; (*pair)[0] != nullptr; ++pair)
      builtInTexts.Set(ZString::FromCString((*pair)[0]), ZString::FromCString((*pair)[1]));
  for (Service* service : services_) service->Start(*this);
  started.store(true, std::memory_order_release);
  SetGlobalEventLockEnabled(true);
}

void ZLibraryContext::Shutdown() {
  if (!IsStarted()) return;
  // The workers go first: one that is inside a locked event operation when the lock is switched
  // off would otherwise leave the section without unlocking it.
  taskPool.StopWorkers();
  SetGlobalEventLockEnabled(false);
  started.store(false, std::memory_order_release);
  for (int32_t i = services_.Count() - 1; i >= 0; --i) services_[i]->Shutdown(*this);
  secondBlock_ = {};
  builtInTexts.Clear(false);
}
