#pragma once
// ZVST3Module: one VST3 plug-in library, opened as a host opens it: dlopen, the module's entry
// function, then its class factory. The library stays open for as long as the module lives.

#include <string>

#include "platform/SharedLibrary_linux.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3PluginBase.h"

class ZVST3Module {
 public:
  // path is a bundle folder (<name>.vst3, whose library is Contents/x86_64-linux/<name>.so) or
  // the library file itself. Throws ZException, with nothing left open, when the library cannot
  // be loaded, lacks the factory entry point or refuses to start.
  explicit ZVST3Module(const std::string& path);
  ZVST3Module(const ZVST3Module&) = delete;
  ZVST3Module& operator=(const ZVST3Module&) = delete;
  // Releases the factory, then leaves the module and closes the library.
  ~ZVST3Module();

  platform::vst3::IPluginFactory& Factory() const { return *factory_.get(); }
  const std::string& LibraryPath() const { return libraryPath_; }
  // The library's exported symbol of that name, or null.
  void* Symbol(const char* name) const { return library_.Symbol(name); }

 private:
  void Close() noexcept;

  std::string libraryPath_;
  platform::SharedLibrary library_;
  bool entered_ = false;
  platform::vst3::InterfacePtr<platform::vst3::IPluginFactory> factory_;
};
