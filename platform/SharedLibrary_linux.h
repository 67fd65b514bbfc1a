#pragma once

// Loading a shared library at run time, as a host loads a plug-in: every symbol resolved at
// load, none of them shared with later loads.

#include <string>
#include <type_traits>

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
  // Sets function to the exported function name; false (and null) when there is none.
  template <typename Function>
  bool Resolve(Function& function, const char* name) const {
    function = reinterpret_cast<Function>(Symbol(name));
    return function != nullptr;
  }
  void* Handle() const { return handle_; }
  void Close() noexcept;

 private:
  std::string OpenWith(const std::string& path, int flags);

  void* handle_ = nullptr;
};

// The functions of a library that is loaded the first time they are asked for, and then for the
// rest of the process, so that a process that never needs them maps none of it. fill(library,
// functions) resolves them and returns whether every one was found. Each call site (its fill)
// loads once; later calls return what the first found: null when file or a function is missing.
// Functions is trivially destructible, so that code run at exit can still reach it.
template <typename Functions, typename Fill>
const Functions* LoadedFunctions(const char* file, Fill fill) {
  static_assert(std::is_trivially_destructible_v<Functions>);
  struct Loaded {
    Functions functions{};
    bool complete = false;
  };
  static const Loaded loaded = [&] {
    Loaded made;
    SharedLibrary library;
    made.complete = library.OpenForProcess(file).empty() && fill(library, made.functions);
    return made;
  }();
  return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace platform

// For a struct of functions named as a library's own, listed as F(name) F(name) ... by LIST: a
// member per function, and the fill of LoadedFunctions that resolves them all.
#define LOWDRIFT_FUNCTION_MEMBER(name) decltype(&::name) name;
#define LOWDRIFT_RESOLVE_MEMBER(name) complete = library.Resolve(functions.name, #name) && complete;
#define LOWDRIFT_RESOLVE_ALL(LIST)                                          \
  [](const ::platform::SharedLibrary& library, auto& functions) {          \
    bool complete = true;                                                  \
    LIST(LOWDRIFT_RESOLVE_MEMBER)                                          \
    return complete;                                                       \
  }
