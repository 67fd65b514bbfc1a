#include "plugin/base/ZHostQuirks.h"

#include <array>

namespace {

struct QuirkEntry {
  const char* name;
  // The name anywhere in the host's, else only at its start.
  bool anywhere;
  ZHostQuirk quirk;
};

constexpr std::array<QuirkEntry, 2> kQuirks{{
    {"Reason", false, ZHostQuirk::NoPluginKeyboardInput},
    {"Bitwig", true, ZHostQuirk::NoHostParameterMenu},
}};

}  // namespace

bool HostHasQuirk(const ZString& hostName, ZHostQuirk quirk) {
  for (const QuirkEntry& entry : kQuirks) {
    if (entry.quirk != quirk) continue;
    const ZString name = ZString::FromCString(entry.name);
    if (entry.anywhere ? hostName.FindNoCase(name, 0) >= 0
                       : hostName.Length() >= name.Length() &&
                             hostName.CompareNoCase(0, name, 0, name.Length()) == 0) {
      return true;
    }
  }
  return false;
}
