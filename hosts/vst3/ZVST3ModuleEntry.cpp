// The module calls of VST3 hosts. Start-up and shut-down of the library happen at instance
// creation (the module reference each plug-in holds), so these only answer yes.

#include "hosts/ZHostExport.h"

LOWDRIFT_EXPORT bool InitDll() { return true; }

LOWDRIFT_EXPORT bool ExitDll() { return true; }

// Linux hosts call these two instead of InitDll and ExitDll.
LOWDRIFT_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) { return true; }

LOWDRIFT_EXPORT bool ModuleExit() { return true; }
