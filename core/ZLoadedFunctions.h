#pragma once
// A library's functions loaded with their first use (platform::LoadedFunctions), for callers
// that cannot go on without them: a missing library or function throws.

#include "core/ZException.h"
#include "platform/SharedLibrary_linux.h"

// The functions that fill resolves from file, loaded once per call site; throws a ZException
// (kCannotOpen) with missing as its message when file or one of the functions is not there.
template <typename Functions, typename Fill>
const Functions& ZRequireLoadedFunctions(const char* file, Fill fill, const char* missing) {
  if (const Functions* loaded = platform::LoadedFunctions<Functions>(file, fill)) return *loaded;
  throw ZException(ZString(), ZString::FromCString(missing), ZException::kCannotOpen);
}
