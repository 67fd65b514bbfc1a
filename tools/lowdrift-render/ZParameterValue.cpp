#include "tools/lowdrift-render/ZParameterValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lowdrift-render/ZRenderError.h"
#include "tools/lowdrift-render/ZVST3Effect.h"

namespace {

// Parameters of at most this many texts are choices, their items taken by index too.
constexpr size_t kMaxChoiceItems = 64;
// Positions read to find the texts of a parameter without steps.
constexpr int32_t kProbes = 256;

struct Item {
  std::string text;
  double position;
};

// The items of a choice in order: each step of a stepped parameter, or each run of one text
// over the range of one without steps (at the run's middle); empty when there are more texts
// than a choice has, as over a number's range.
std::vector<Item> Items(const ZVST3Effect& effect, const ZVST3Parameter& parameter) {
  std::vector<Item> items;
  const int32_t steps = parameter.stepCount;
  if (steps >= 1) {
    if (size_t(steps) >= kMaxChoiceItems) return {};
    for (int32_t i = 0; i <= steps; ++i)
      items.push_back({effect.ValueText(parameter.id, double(i) / steps), double(i) / steps});
    return items;
  }
  double runStart = 0.0;
  for (int32_t i = 0; i <= kProbes; ++i) {
    const double position = double(i) / kProbes;
    const std::string shown = effect.ValueText(parameter.id, position);
    if (!items.empty() && items.back().text == shown) {
      items.back().position = 0.5 * (runStart + position);
      continue;
    }
    if (items.size() == kMaxChoiceItems) return {};
    items.push_back({shown, position});
    runStart = position;
  }
  return items;
}

bool IsIndex(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The number a text begins with (after blanks), and the digits after its point; false when it
// begins with none. "inf" and "nan" count as numbers, so that they can be refused.
bool LeadingNumber(const std::string& text, double& number, int32_t& decimals) {
  const char* start = text.c_str();
  char* end = nullptr;
  number = std::strtod(start, &end);
  if (end == start) return false;
  decimals = 0;
  const std::string read(start, static_cast<const char*>(end));
  const size_t point = read.find('.');
  if (point != std::string::npos) {
    for (size_t i = point + 1; i < read.size() && read[i] >= '0' && read[i] <= '9'; ++i) ++decimals;
  }
  return true;
}

// Refuses a typed number outside the range the parameter shows (by more than the ends' last
// shown digit), and one that is no finite number. A range whose end shows no number ("Off") is
// left to the plug-in.
void RefuseOutsideTheRange(const ZVST3Effect& effect, const ZVST3Parameter& parameter,
                           const std::string& text) {
  double typed = 0.0;
  int32_t typedDecimals = 0;
  if (!LeadingNumber(text, typed, typedDecimals)) return;
  const std::string low = effect.ValueText(parameter.id, 0.0);
  const std::string high = effect.ValueText(parameter.id, 1.0);
  bool outside = !std::isfinite(typed);
  double a = 0.0;
  double b = 0.0;
  int32_t aDecimals = 0;
  int32_t bDecimals = 0;
  if (!outside && LeadingNumber(low, a, aDecimals) && LeadingNumber(high, b, bDecimals)) {
    const double slack = 0.5 * std::pow(10.0, -std::min(aDecimals, bDecimals));
    outside = typed < std::min(a, b) - slack || typed > std::max(a, b) + slack;
  }
  if (outside)
    ThrowRenderError("\"" + text + "\" is outside the range of " + parameter.name + ": " + low +
                     " .. " + high + ".");
}

}  // namespace

double ZReadParameterValue(const ZVST3Effect& effect, const ZVST3Parameter& parameter,
                           const std::string& text) {
  if (IsIndex(text)) {
    const std::vector<Item> items = Items(effect, parameter);
    if (!items.empty()) {
      // An item's own text comes first: an item may be called "2".
      for (const Item& item : items)
        if (item.text == text) return item.position;
      const long index = std::strtol(text.c_str(), nullptr, 10);
      if (index >= long(items.size()))
        ThrowRenderError("\"" + text + "\" is no item of " + parameter.name + ": its items are 0 (" +
                         items.front().text + ") .. " + std::to_string(items.size() - 1) + " (" +
                         items.back().text + ").");
      return items[size_t(index)].position;
    }
  }
  const double value = effect.ValueFromText(parameter, text);
  RefuseOutsideTheRange(effect, parameter, text);
  return value;
}
