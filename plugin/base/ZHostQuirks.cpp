#include "plugin/base/ZHostQuirks.h"

#include <array>

namespace {

struct QuirkEntry {
  const char* prefix;
  ZHostQuirk quirk;
};

constexpr std::array<QuirkEntry, 2> kQuirks{{
    {"Reason", ZHostQuirk::NoPluginKeyboardInput},
    {"Bitwig", ZHostQuirk::NoHostParameterMenu},
}};

}  // namespace

bool HostHasQuirk(const ZString& hostName, ZHostQuirk quirk) {
  for (const QuirkEntry& entry : kQuirks) {
    if (entry.quirk != quirk) continue;
    const ZString prefix = ZString::FromCString(entry.prefix);
    if (hostName.Length() >= prefix.Length() &&
        hostName.CompareNoCase(0, prefix, 0, prefix.Length()) == 0) {
      return true;
    }
  }
  return false;
}
