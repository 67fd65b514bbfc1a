#pragma once

// The library module: every way into the library from a host passes through it. A host entry
// point makes sure the module of its name exists (ZModuleAddRef), each plug-in instance holds
// one reference, and the last release destroys it. The first module brings the library up
// (floating-point mode, the library context); when the registry runs empty the context is shut
// down, and a later entry brings everything up again.
//
// The GUI part of the module derives from ZModule and joins through ZModuleRegistry's factory.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/ZEvent.h"
#include "core/ZFileStream.h"
#include "core/ZString.h"

class ZModule : public ZEventLinks {
 public:
  // The library start-up: the library context is started, the calling thread becomes the main
  // thread and its floating-point mode flushes denormals to zero.
  ZModule();
  ~ZModule() override;

  // Replaces the registry name.
  virtual void SetName(const ZString& name);
  // Completes the module after its registration: records the library's file path and, when
  // still empty, takes the file's title as the module name; loads the resource side file when
  // the built-in resources are empty. Never throws.
  virtual void Initialize();

  // [any thread] One reference per plug-in instance.
  void AddRef();
  int32_t GetRefCount() const { return refCount_.load(std::memory_order_acquire); }

  const ZString& GetName() const { return name_; }
  const ZString& GetFilePath() const { return filePath_; }
  // [any thread] The name of the module's data folders. A state load on the host's thread
  // names it again while an editor builds its data paths: both sides copy under its lock.
  ZString GetModuleName() const;
  void SetModuleName(const ZString& name);
  uint64_t GetMainThread() const { return mainThread_; }
  const ZString& GetDocumentText() const { return documentText_; }
  // The process's standard input and output.
  ZConsoleStream& GetConsole() { return console_; }

  // Data paths (path form of core/ZPath.h). Asking for a path creates its folder; errors of the
  // creation and of the copy never leave these, the path is returned all the same.
  // The sub-path below the user data root; falls back to the global path when the user's does
  // not exist and fallBackToGlobal is set.
  static ZString GetDataPath_User(const ZString& subPath, bool fallBackToGlobal);
  // The sub-path below the global data root.
  static ZString GetDataPath_Global(const ZString& subPath);
  // A file or folder in this module's user data folder; with copyFromGlobal a missing one is
  // first copied from the module's global data folder.
  ZString GetDataPath_File_User(const ZString& file, bool copyFromGlobal) const;
  // The same in the user data root itself.
  static ZString GetDataPath_File_UserEx(const ZString& file, bool copyFromGlobal);
  // A file or folder in this module's global data folder.
  ZString GetDataPath_File_Global(const ZString& file) const;
  // The same in the global data root itself.
  static ZString GetDataPath_File_GlobalEx(const ZString& file);

 private:
  friend void ZModuleDecRef(ZModule* module);
  std::atomic<int32_t> refCount_{0};
  const uint64_t serial_;  // tells a module from a later one at the same address
  ZString name_;
  ZString filePath_;
  mutable std::mutex moduleNameLock_;
  ZString moduleName_;
  uint64_t mainThread_ = 0;
  ZString documentText_;
  ZConsoleStream console_;
};

// The process-wide registry of modules by name. It owns the modules and is guarded by the
// library context's module lock.
class ZModuleRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ZModule>()>;

  // The module of this name, constructed, registered and initialised when there is none. An
  // exception of the construction passes on and registers nothing.
  static ZModule* GetOrCreate(const ZString& name);
  // The registered module or null.
  static ZModule* Find(const ZString& name);
  // Find and a reference taken in one step under the module lock, so that a release on another
  // thread cannot delete the module in between; null when none is registered.
  static ZModule* FindAndAddRef(const ZString& name);
  static int32_t Count();

  // How GetOrCreate constructs a module; by default a plain ZModule. The GUI registers its
  // module class here at load.
  static void SetFactory(Factory factory);
};

// Makes sure a module of this name exists; takes no reference. Every host entry point calls it
// first. Throws what the module's construction throws.
void ZModuleAddRef(const ZString& name);

// Releases one reference; the last one deletes the module and, when it was the last module,
// shuts the library context down. Never throws: it runs inside destructors.
void ZModuleDecRef(ZModule* module);
