#include "core/ZFontLibrary.h"

#include "core/ZFreeTypeLibrary.h"
#include "core/ZLibraryContext.h"

namespace {

// Guarded by the context's font list lock.
int32_t fontLibraryReferences = 0;
FT_Library fontLibrary = nullptr;
// FreeType was asked to start while the references are held (whether it could or not).
bool fontLibraryStarted = false;
void (*fontTeardown)() = nullptr;

}  // namespace

void FontLibraryAddRef() {
  ZLockGuard guard(ZLibraryContext::Get().fontListLock, true, true);
  ++fontLibraryReferences;
}

void FontLibraryRelease() {
  ZLockGuard guard(ZLibraryContext::Get().fontListLock, true, true);
  if (fontLibraryReferences == 0 || --fontLibraryReferences > 0) return;
  if (fontTeardown != nullptr) fontTeardown();
  if (fontLibrary != nullptr) detail::FreeType().FT_Done_FreeType(fontLibrary);
  fontLibrary = nullptr;
  fontLibraryStarted = false;
}

FT_LibraryRec_* FontLibraryHandle() {
  ZLockGuard guard(ZLibraryContext::Get().fontListLock, true, true);
  // Started with the first text drawn or measured: an instance without a window draws none.
  if (fontLibraryReferences > 0 && !fontLibraryStarted) {
    fontLibraryStarted = true;
    const detail::ZFreeTypeLibrary* freeType = detail::LoadFreeType();
    if (freeType == nullptr || freeType->FT_Init_FreeType(&fontLibrary) != 0) fontLibrary = nullptr;
  }
  return fontLibrary;
}

void FontLibrarySetTeardown(void (*teardown)()) {
  ZLockGuard guard(ZLibraryContext::Get().fontListLock, true, true);
  fontTeardown = teardown;
}
