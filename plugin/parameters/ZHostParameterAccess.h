#pragma once
// What the records that name another parameter of their plug-in (parameter links, MIDI
// controller assignments, note controllers) need of that plug-in's host parameter list. The
// plug-in base implements it.
//
// Records keep an index into the list, never a pointer to the parameter: the list is rebuilt when
// modules come and go, so every user checks the index against the current count first.

#include <cstdint>

#include "core/ZString.h"

class ZParameter;

class ZHostParameterAccess {
 public:
  // [any thread] The number of entries in the host parameter list.
  virtual int32_t GetHostEntryCount() const = 0;
  // [any thread] The parameter of entry index; null outside the list.
  virtual ZParameter* GetHostEntryParameter(int32_t index) const = 0;
  // [main thread] The entry that a stored host name refers to, rewriting names of older versions
  // into the current naming; -1 when none. resolved, when given, receives the host name of the
  // entry when more than a direct lookup was needed.
  virtual int32_t ResolveParameterName(ZString name, ZString* resolved) = 0;
  // The host name of entry index; empty outside the list.
  virtual ZString GetParameterName(int32_t index) const = 0;

 protected:
  ~ZHostParameterAccess() = default;
};
