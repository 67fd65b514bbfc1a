#include "tools/lowdrift-render/ZParameterLookup.h"

#include <algorithm>
#include <cctype>
#include <numeric>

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
    if (parameter.name.size() == name.size() && NameDistance(parameter.name, name) == 0) {
      match = &parameter;
      ++matches;
    }
  }
  if (matches == 1) return *match;

  if (parameters.empty())
    ThrowRenderError("The plug-in has no parameters, so none called \"" + name + "\".");
  std::vector<const ZVST3Parameter*> closest;
  for (const ZVST3Parameter& parameter : parameters) closest.push_back(&parameter);
  const size_t count = std::min(kSuggestions, closest.size());
  std::partial_sort(closest.begin(), closest.begin() + static_cast<std::ptrdiff_t>(count),
                    closest.end(), [&](const ZVST3Parameter* a, const ZVST3Parameter* b) {
                      return NameDistance(a->name, name) < NameDistance(b->name, name);
                    });
  std::string offered;
  for (size_t i = 0; i < count; ++i) offered += (i > 0 ? ", \"" : "\"") + closest[i]->name + "\"";
  ThrowRenderError("The plug-in has no parameter \"" + name + "\". Closest: " + offered +
                   " (--list-params lists them all).");
}
