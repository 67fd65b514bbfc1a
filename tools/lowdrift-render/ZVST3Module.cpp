#include "tools/lowdrift-render/ZVST3Module.h"

#include "platform/FileSystem_linux.h"
#include "tools/lowdrift-render/ZRenderError.h"

using namespace platform::vst3;

namespace {

using ModuleEntryFunction = bool(void*);
using ModuleExitFunction = bool();
using GetFactoryFunction = IPluginFactory*();

std::string LibraryInBundle(std::string path) {
  const platform::FileKind kind = platform::GetFileKind(path);
  if (kind == platform::FileKind::kMissing)
    ThrowRenderError("The plug-in \"" + path + "\" does not exist.");
  if (kind != platform::FileKind::kDirectory) return path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() > 5 && name.ends_with(".vst3")) name.resize(name.size() - 5);
  const std::string library = path + "/Contents/x86_64-linux/" + name + ".so";
  if (platform::GetFileKind(library) != platform::FileKind::kRegular)
    ThrowRenderError("The bundle \"" + path + "\" holds no plug-in library " + library + ".");
  return library;
}

}  // namespace

ZVST3Module::ZVST3Module(const std::string& path) : libraryPath_(LibraryInBundle(path)) {
  if (const std::string reason = library_.Open(libraryPath_); !reason.empty())
    ThrowRenderError("The plug-in library " + libraryPath_ + " could not be loaded: " + reason +
                     ".");
  try {
    auto* getFactory = reinterpret_cast<GetFactoryFunction*>(library_.Symbol("GetPluginFactory"));
    if (getFactory == nullptr)
      ThrowRenderError("The library " + libraryPath_ +
                       " is not a VST3 plug-in: it has no GetPluginFactory entry point.");
    // The entry function is optional on this platform; a module that has one must accept.
    if (auto* entry = reinterpret_cast<ModuleEntryFunction*>(library_.Symbol("ModuleEntry"))) {
      if (!entry(library_.Handle()))
        ThrowRenderError("The plug-in library " + libraryPath_ + " refused to start.");
      entered_ = true;
    }
    factory_ = InterfacePtr<IPluginFactory>::Adopt(getFactory());
    if (!factory_)
      ThrowRenderError("The plug-in library " + libraryPath_ + " gave no class factory.");
  } catch (...) {
    Close();
    throw;
  }
}

ZVST3Module::~ZVST3Module() { Close(); }

void ZVST3Module::Close() noexcept {
  factory_ = {};
  if (entered_) {
    if (auto* exit = reinterpret_cast<ModuleExitFunction*>(library_.Symbol("ModuleExit"))) exit();
    entered_ = false;
  }
  library_.Close();
}
