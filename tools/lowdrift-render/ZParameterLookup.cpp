#include "tools/lowdrift-render/ZParameterLookup.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <utility>
#include <vector>

#include "tools/lowdrift-render/ZRenderError.h"

namespace {

// Names offered when a name is not found.
constexpr size_t kSuggestions = 3;

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edit distance between two texts ignoring case: insertions, deletions and substitutions of
// one byte each.
size_t NameDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t substitution = diagonal + (Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1);
      diagonal = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitution});
    }
  }
  return row[b.size()];
}

}  // namespace

const ZVST3Parameter& ZFindParameter(const std::vector<ZVST3Parameter>& parameters,
                                     const std::string& name) {
  for (const ZVST3Parameter& parameter : parameters)
    if (parameter.name == name) return parameter;
  const ZVST3Parameter* match = nullptr;
  int32_t matches = 0;
  for (const ZVST3Parameter& parameter : parameters) {
    if (std::ranges::equal(parameter.name, name, {}, Folded, Folded)) {
      match = &parameter;
      ++matches;
    }
  }
  if (matches == 1) return *match;

  if (parameters.empty())
    ThrowRenderError("The plug-in has no parameters, so none called \"" + name + "\".");
  // Each distance once, beside its parameter's place, so that ties keep the plug-in's order.
  std::vector<std::pair<size_t, size_t>> closest;
  for (size_t i = 0; i < parameters.size(); ++i)
    closest.emplace_back(NameDistance(parameters[i].name, name), i);
  const size_t count = std::min(kSuggestions, closest.size());
  std::partial_sort(closest.begin(), closest.begin() + static_cast<std::ptrdiff_t>(count),
                    closest.end());
  std::string offered;
  for (size_t i = 0; i < count; ++i)
    offered += (i > 0 ? ", \"" : "\"") + parameters[closest[i].second].name + "\"";
  ThrowRenderError("The plug-in has no parameter \"" + name + "\". Closest: " + offered +
                   " (--list-params lists them all).");
}
