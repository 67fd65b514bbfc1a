#pragma once

// The one process-wide object that holds the framework's shared state: the locks that span the
// whole library, the task pool, the object pools and the built-in texts. It is constructed when
// the library is loaded, started by the first library module, shut down when the last module
// goes and started again by a later first module.
//
// Locks and the nesting that occurs: module lock, then GUI object lock; GUI lock, then global
// event lock; one pool's lock, then another pool's. No other lock is taken while one of these is
// held.
//
// Parts of the shared state that belong to code above this library (the built-in resource
// library, the GUI type registry, the font list's fonts, the OpenGL tables, the shared images)
// join through ZLibraryContext::Service: each registers once, at load, and is started and shut
// down with the context.

#include <atomic>
#include <cstdint>

#include "core/ZLockable.h"
#include "core/ZObjectPool.h"
#include "core/ZPointerArray.h"
#include "core/ZStringMap.h"
#include "core/ZThreadPool.h"

class ZLibraryContext {
 public:
  // Shared state of a subsystem above the core, started and shut down with the context.
  class Service {
   public:
    // [module lock held] After the built-in blocks were registered and the texts entered.
    virtual void Start(ZLibraryContext& context) = 0;
    // [thread that released the last module] Empties what Start filled.
    virtual void Shutdown(ZLibraryContext& context) = 0;

   protected:
    ~Service() = default;
  };

  // The built-in resource library: filled from the registered resource block at the start, or
  // from the side file next to the library when that block holds nothing.
  class ResourceLibrary : public Service {
   public:
    virtual bool IsEmpty() = 0;
    // Loads a resource library file; the open and load errors pass to the caller.
    virtual void LoadFile(const ZString& path) = 0;

   protected:
    ~ResourceLibrary() = default;
  };

  // A built-in block registered before the start: outside memory, never copied or freed.
  struct Block {
    const void* data = nullptr;
    uint32_t size = 0;
  };

  // The process-wide context; constructed when the library is loaded.
  static ZLibraryContext& Get();

  ZLibraryContext(const ZLibraryContext&) = delete;
  ZLibraryContext& operator=(const ZLibraryContext&) = delete;

  // Registration slots, filled by static initialisers before the first start.
  static void RegisterResourceBlock(const void* data, uint32_t size);
  static void RegisterSecondBlock(const void* data, uint32_t size);
  // A table of (name, value) pairs ending with a null name; entered into the built-in texts.
  static void RegisterTexts(const char* const (*pairs)[2]);
  // Services register once, at load; they are started in the order of registration.
  static void RegisterService(Service* service);
  static void RegisterResourceLibrary(ResourceLibrary* library);

  // [module lock held] Loads the built-in blocks and texts, starts the services and switches
  // the global event lock on. Does nothing while started.
  void Start();
  // Stops the task pool's workers, switches the global event lock off, shuts the services down
  // and empties the built-in texts. The locks, the pools' memory and the registrations stay, so
  // a later Start brings everything back.
  void Shutdown();
  bool IsStarted() const;

  // The built-in resource library; null until one registers.
  ResourceLibrary* GetResourceLibrary() const { return resourceLibrary_; }
  // The resource block as registered; the resource library loads it in place.
  Block GetResourceBlock() const { return resourceBlock_; }
  // The second block while started; empty otherwise.
  Block GetSecondBlock() const { return secondBlock_; }

  ZCriticalSection moduleLock;       // the module registry; held through a module's construction
  ZCriticalSection globalEventLock;  // every listener list, pending list and queue
  ZThreadPool taskPool;
  ZCriticalSection fontListLock;     // the font cache
  ZCriticalSection guiLock;          // window procedure, GUI timer, queue draining
  ZCriticalSection guiObjectLock;    // the process-wide GUI object and its count
  ZCriticalSection openGLTableLock;  // the OpenGL drawer's texture bookkeeping
  ZStringDictionary builtInTexts;    // read by ZStringDictionary::ExpandMacros
  ZNodePool nodePool;
  ZByteBufferPool byteBufferPool;

 private:
  ZLibraryContext();
  ~ZLibraryContext() = delete;

  Block resourceBlock_;
  Block secondBlockRegistered_;
  Block secondBlock_;
  const char* const (*texts_)[2] = nullptr;
  ZPointerArray<Service, false> services_;
  ResourceLibrary* resourceLibrary_ = nullptr;
};
