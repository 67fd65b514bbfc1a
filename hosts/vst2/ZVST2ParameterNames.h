#pragma once
// The short parameter names a VST2 host lists. Hosts keep automation by index but show, and
// some match, names: each is abbreviated to the length the format allows and made unique within
// the list, a repeated name taking the first free number behind it (" 2", " 3" ...).

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZAudioPluginBase;

class ZVST2ParameterNames {
 public:
  static constexpr int32_t kMaxLength = 24;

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
