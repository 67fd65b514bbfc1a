#include "hosts/vst2/ZVST2ParameterNames.h"

#include <algorithm>
#include <set>
#include <string>

#include "plugin/base/ZAudioPluginBase.h"

std::vector<ZString> ZVST2ParameterNames::MakeUnique(const std::vector<ZString>& names,
                                                     int32_t maxLength) {
  std::vector<ZString> result;
  result.reserve(names.size());
  std::set<std::string> used;
  for (const ZString& name : names) {
    ZString candidate = name.Abbreviate(maxLength);
    for (int32_t number = 2; !used.insert(candidate.ToUtf8()).second; ++number) {
      ZString suffix(u" ");
      suffix.Append(ZString::FromInteger(number, 10, 0, u' '));
      candidate = name.Abbreviate(std::max(maxLength - suffix.Length(), 0));
      candidate.Append(suffix);
    }
    result.push_back(std::move(candidate));
  }
  return result;
}

ZString ZVST2ParameterNames::Get(const ZAudioPluginBase& plugin, int32_t index) {
  const int32_t count = plugin.GetHostParameterCount();
  if (index < 0 || index >= count) return {};
  const auto at = static_cast<size_t>(index);
  if (fullNames_.size() != static_cast<size_t>(count) ||
      !(fullNames_[at] == plugin.GetHostParameterName(index, false))) {
    fullNames_.clear();
    for (int32_t i = 0; i < count; ++i) fullNames_.push_back(plugin.GetHostParameterName(i, false));
    shortNames_ = MakeUnique(fullNames_, kMaxLength);
  }
  return shortNames_[at];
}
