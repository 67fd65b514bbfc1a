#pragma once

// Loading a shared library at run time, as a host loads a plug-in: every symbol resolved at
// load, none of them shared with later loads.

#include <string>

namespace platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary() { Close(); }

  // Loads the library at path (closing any loaded before). Returns an empty text on success,
  // else the loader's reason.
  std::string Open(const std::string& path);
  // As Open, for the rest of the process: closing it later leaves it loaded, so that what it
  // set up (drivers it opened, functions handed out) outlives this object.
  std::string OpenForProcess(const std::string& path);
  // The address of an exported symbol; null when the library has none (or none is loaded).
  void* Symbol(const char* name) const;
  void* Handle() const { return handle_; }
  void Close() noexcept;

 private:
  std::string OpenWith(const std::string& path, int flags);

  void* handle_ = nullptr;
};

}  // namespace platform
