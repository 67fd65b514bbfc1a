#pragma once
// The short parameter names a VST2 host lists. Hosts keep automation by index but show, and
// some match, names: each is shortened to the length the format allows and made unique within
// the list, a repeated name taking the first free number behind it (" 2", " 3" ...). Shortening
// keeps words whole and a bracket closed.

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZAudioPluginBase;

class ZVST2ParameterNames {
 public:
  static constexpr int32_t kMaxLength = 24;

  // A name "Name (Group - Part)" in at most maxLength units: whole when it fits; else the name
  // alone when no other name of the list has the same (mainIsUnique); else with the innermost
  // parts of the bracket that fit; else the leading whole words of the name. Only a first word
  // longer than the limit is cut.
  static ZString Abbreviate(const ZString& name, int32_t maxLength, bool mainIsUnique);
  // The names of a whole list, in order, each at most maxLength units and none equal to another.
  static std::vector<ZString> MakeUnique(const std::vector<ZString>& names, int32_t maxLength);

  // The short name of host parameter index; the list is worked out again whenever the count or
  // the asked entry's full name differs from what it was made from. The caller holds the
  // plug-in's parameter-list lock. [main thread]
  ZString Get(const ZAudioPluginBase& plugin, int32_t index);

 private:
  std::vector<ZString> fullNames_;
  std::vector<ZString> shortNames_;
};
