#include "hosts/vst2/ZVST2ParameterNames.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "plugin/base/ZAudioPluginBase.h"

namespace {

using Text = std::u16string;

Text ToText(const ZString& s) {
  Text text;
  for (int32_t i = 0; i < s.Length(); ++i) text.push_back(s[i]);
  return text;
}

ZString FromText(const Text& text) { return ZString(text.data(), int32_t(text.size())); }

// A host name "Name (Group - Part)": the name, and the bracket's parts from outer to inner; no
// parts when the name has no bracket at its end.
struct SplitName {
  Text main;
  std::vector<Text> parts;
};

SplitName Split(const Text& name) {
  const size_t open = name.rfind(u" (");
  if (open == Text::npos || name.empty() || name.back() != u')' || open == 0) return {name, {}};
  SplitName split{name.substr(0, open), {}};
  const Text group = name.substr(open + 2, name.size() - open - 3);
  for (size_t start = 0;;) {
    const size_t dash = group.find(u" - ", start);
    split.parts.push_back(group.substr(start, dash == Text::npos ? Text::npos : dash - start));
    if (dash == Text::npos) break;
    start = dash + 3;
  }
  return split;
}

// The most leading whole words of a text that fit; empty when even the first does not.
Text LeadingWords(const Text& text, size_t maxLength) {
  if (text.size() <= maxLength) return text;
  const size_t space = text.rfind(u' ', maxLength);
  return space == Text::npos ? Text() : text.substr(0, space);
}

// "main (inner parts)" with the innermost count parts of the bracket.
Text WithInnerParts(const SplitName& split, size_t count) {
  Text text = split.main + u" (";
  for (size_t i = split.parts.size() - count; i < split.parts.size(); ++i) {
    text += split.parts[i];
    if (i + 1 < split.parts.size()) text += u" - ";
  }
  return text + u")";
}

Text Shorten(const Text& name, size_t maxLength, bool mainIsUnique) {
  if (name.size() <= maxLength) return name;
  const SplitName split = Split(name);
  if (!split.parts.empty()) {
    // The bracket tells apart names that are alike; a name unlike every other needs none.
    if (mainIsUnique && split.main.size() <= maxLength) return split.main;
    // Otherwise the innermost (most particular) parts of it that fit, the bracket closed.
    for (size_t count = split.parts.size() - 1; count >= 1; --count) {
      const Text text = WithInnerParts(split, count);
      if (text.size() <= maxLength) return text;
    }
    const size_t room = split.main.size() + 3;
    if (room < maxLength) {
      const Text inner = LeadingWords(split.parts.back(), maxLength - room);
      if (!inner.empty()) return split.main + u" (" + inner + u")";
    }
  }
  // Only a first word longer than the limit is cut.
  const Text words = LeadingWords(split.main, maxLength);
  return words.empty() ? split.main.substr(0, maxLength) : words;
}

}  // namespace

ZString ZVST2ParameterNames::Abbreviate(const ZString& name, int32_t maxLength,
                                        bool mainIsUnique) {
  return FromText(Shorten(ToText(name), size_t(std::max(maxLength, 0)), mainIsUnique));
}

std::vector<ZString> ZVST2ParameterNames::MakeUnique(const std::vector<ZString>& names,
                                                     int32_t maxLength) {
  std::map<Text, int32_t> mains;
  for (const ZString& name : names) ++mains[Split(ToText(name)).main];
  std::vector<ZString> result;
  result.reserve(names.size());
  std::set<std::string> used;
  for (const ZString& name : names) {
    const bool unique = mains[Split(ToText(name)).main] == 1;
    ZString candidate = Abbreviate(name, maxLength, unique);
    for (int32_t number = 2; !used.insert(candidate.ToUtf8()).second; ++number) {
      ZString suffix(u" ");
      suffix.Append(ZString::FromInteger(number, 10, 0, u' '));
      candidate = Abbreviate(name, maxLength - suffix.Length(), unique);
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
