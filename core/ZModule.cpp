#include "core/ZModule.h"

#include <mutex>

#include "core/ZAudioBlock.h"
#include "core/ZAudioThreadScope.h"
#include "core/ZException.h"
#include "core/ZFontLibrary.h"
#include "core/ZLibraryContext.h"
#include "core/ZPath.h"
#include "core/ZStringMap.h"
#include "core/ZSystemFolders.h"
#include "platform/FloatingPointMode.h"
#include "platform/ImagePages_linux.h"
#include "platform/LibraryPath_linux.h"
#include "platform/Thread.h"
#include "platform/ipp/IppFFTPlanner.h"

namespace {

struct Registry {
  ZStringMap<ZModule*, true> modules;
  ZModuleRegistry::Factory factory;

  // At unload: the modules still registered go, then the context is shut down.
  ~Registry() {
    ZLibraryContext& context = ZLibraryContext::Get();
    {
      ZLockGuard guard(context.moduleLock, true, true);
      modules.Clear(true);
    }
    context.Shutdown();
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Constructed at load together with the context, so that it is destroyed at unload.
[[maybe_unused]] Registry& kRegistryConstructedAtLoad = TheRegistry();

ZCriticalSection& ModuleLock() { return ZLibraryContext::Get().moduleLock; }

// Measured FFT plans are learnt once per machine: FFTW's wisdom lives in the user data root (the
// folder of GetDataPath_User with no sub-path). Throws when it cannot be made.
std::string UserWisdomFolder() {
  const ZString folder = MakeAbsolutePath(GetShellFolderPath(kFolderUserData));
  CreatePath(folder);
  return detail::SystemPath(folder);
}

void LogFFTPlannerLine(const std::string& line) noexcept {
  try {
    ZDebugLog(ZString::FromUtf8(line));
  } catch (...) {
    // Out of memory while logging: the line is lost, nothing else.
  }
}

// The start reads much of the library's image once: its relocation tables, the code of what it
// sets up, and all of FFTW's code, which registers its algorithms when its planners are made
// (made here for that, before any instance needs them). Once per process, before the first
// instance runs audio, those pages go back; what runs again comes back from the file cache.
void ReleaseStartPages() {
  static std::once_flag released;
  std::call_once(released, [] {
    ipp::FFTMakePlanners();
    platform::ReleaseImagePages();
  });
}

uint64_t NextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

ZModule::ZModule() : serial_(NextSerial()) {
  // The signal-processing primitives choose their processor-specific code at their first call,
  // so there is no dispatch to set up here; the FFT planner only learns where its wisdom lives
  // and how to tell an audio block's thread, on which it never measures.
  // Sockets and the component model need no start-up on this system.
  documentText_ = "Doc";
  ZLibraryContext::Get().Start();
  mainThread_ = platform::CurrentThreadId();
  platform::SetDenormalsToZero();
  ipp::FFTSetWisdom(&UserWisdomFolder, &LogFFTPlannerLine);
  ipp::FFTSetAudioThreadTest(&ZAudioThreadScope::Active);
  try {
    FontLibraryAddRef();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("InitZLibrarySubSystems");
  }
  ReleaseStartPages();
}

ZModule::~ZModule() {
  try {
    FontLibraryRelease();
    ZAudioBlockPools::EmptyAll();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZModule::ZModule");
  }
}

void ZModule::SetName(const ZString& name) { name_ = name; }

ZString ZModule::GetModuleName() const {
  const std::lock_guard<std::mutex> lock(moduleNameLock_);
  return moduleName_;
}

void ZModule::SetModuleName(const ZString& name) {
  const std::lock_guard<std::mutex> lock(moduleNameLock_);
  moduleName_ = name;
}

void ZModule::Initialize() {
  try {
    filePath_ = MakeAbsolutePath(detail::FromSystemPath(platform::LibraryFilePath()));
    if (GetModuleName().IsEmpty()) SetModuleName(GetFileTitle(filePath_));
    ZLibraryContext::ResourceLibrary* resources = ZLibraryContext::Get().GetResourceLibrary();
    if (resources != nullptr && resources->IsEmpty()) {
      const ZString sideFile = ChangeFileExtension(filePath_, "zrf");
      if (FileExists(sideFile)) resources->LoadFile(sideFile);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZModule::Initialize");
  }
}

void ZModule::AddRef() { refCount_.fetch_add(1, std::memory_order_acq_rel); }

ZModule* ZModuleRegistry::GetOrCreate(const ZString& name) {
  ZLockGuard guard(ModuleLock(), true, true);
  Registry& registry = TheRegistry();
  if (ZModule* found = registry.modules.Find(name)) return found;
  std::unique_ptr<ZModule> module =
      registry.factory ? registry.factory() : std::make_unique<ZModule>();
  module->SetName(name);
  ZModule* created = module.get();
  registry.modules.Insert(name, module.release());
  created->Initialize();
  return created;
}

ZModule* ZModuleRegistry::Find(const ZString& name) {
  ZLockGuard guard(ModuleLock(), true, true);
  return TheRegistry().modules.Find(name);
}

ZModule* ZModuleRegistry::FindAndAddRef(const ZString& name) {
  ZLockGuard guard(ModuleLock(), true, true);
  ZModule* module = TheRegistry().modules.Find(name);
  if (module != nullptr) module->AddRef();
  return module;
}

int32_t ZModuleRegistry::Count() {
  ZLockGuard guard(ModuleLock(), true, true);
  return TheRegistry().modules.Count();
}

void ZModuleRegistry::SetFactory(Factory factory) {
  ZLockGuard guard(ModuleLock(), true, true);
  TheRegistry().factory = std::move(factory);
}

void ZModuleAddRef(const ZString& name) { ZModuleRegistry::GetOrCreate(ZString(name)); }

void ZModuleDecRef(ZModule* module) {
  try {
    // Read while the reference still pins the module.
    const ZString name = module->GetName();
    const uint64_t serial = module->serial_;
    if (module->refCount_.fetch_sub(1, std::memory_order_acq_rel) > 1) return;
    ZLibraryContext& context = ZLibraryContext::Get();
    ZLockGuard guard(context.moduleLock, true, true);
    // Another thread may have taken a reference meanwhile (FindAndAddRef) and even released the
    // module already: only the same module, still unreferenced, is removed.
    Registry& registry = TheRegistry();
    ZModule* current = registry.modules.Find(name);
    if (current == nullptr || current->serial_ != serial || current->GetRefCount() > 0) return;
    registry.modules.Remove(name);
    if (registry.modules.Count() == 0) context.Shutdown();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZModuleDecRef");
  }
}
