#include "core/ZKeywordMap.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>
#include <vector>

namespace {

const char* const kAlignments[] = {"Left", "Center", "Right"};
const char* const kFontStyles[] = {"normal", "bold",   "italic", "small",
                                   "large1", "large2", "large3", "large4"};
const char* const kModes[] = {"Mode 1", "Mode 2"};
const char* const kBandTypes[] = {"Peak",       "PeakAnalog", "BandShelfHO", "BandShelfOrderHO",
                                  "LowShelfHO", "HighShelfHO", "LowShelf",   "HighShelf",
                                  "LowSlope",   "HighSlope",  "BandPass",    "Notch",
                                  "LowPass",    "HighPass",   "AllPass"};
// The plain equaliser's offered band types.
const char* const kEqShapeTypes[] = {"Peak",    "PeakAnalog", "LowShelf",  "HighShelf", "LowPass",
                                     "HighPass", "LowPass6",  "HighPass6", "BandPass",  "Notch"};
const char* const kDynamicsModes[] = {"Filtered compensated", "Filtered", "Entire spectrum"};
const char* const kDynamicsShapes[] = {"Linear", "Squared", "Logarithmic"};
const char* const kMacroStyles[] = {
    "Normal", "Big", "Button", "Button (label next to it)", "Button (label aligned)", "Slider",
    "Slider (label next to it)", "Slider (label aligned)", "Check-box", "Check-boxes",
    "Check-boxes horiz", "Check-boxes horiz below", "Switcher", "Switcher (no arrows)",
    "Selector", "Selector (big)", "Title button", "Title enable button", "XY-pad 1", "XY-pad 2",
    "XY-pad 3", "XY-pad 4", "Spacer", "Delimiter", "Meter up horizontal",
    "Meter down horizontal", "Meter up", "Meter down", "Bars start", "Bars start horizontal",
    "Bars end", "Order", "Order big"};
const char* const kMacroKinds[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
const char* const kPanels[] = {"Panel 1",   "Panel 2",          "Panel 3",   "Panel no title",
                               "Control 1", "Control 2",        "Control 3", "Control no title",
                               "Display 1", "Display 2",        "Display 3", "Display no title",
                               "Edit 1",    "Edit 2",           "Edit 3",    "Edit no title",
                               "Color",     "Rectangle",        "None"};
const char* const kLfoModes[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const kDetectors[] = {"Manual",   "Automatic", "Automatic fast",
                                  "Linear 1", "Linear 2",  "Opto"};
const char* const kCurves[] = {"Linear", "Squared", "Logarithmic", "Direct"};
const char* const kEnhance[] = {"Enhanced", "Basic", "Enhanced (attack only)",
                                "Basic (attack only)"};
const char* const kChannels[] = {"Left", "Right", "Mix", "Left and right"};
const char* const kNoteModes[] = {"Key",      "Key (in octave)",      "Linear",   "Logarithmic",
                                  "On/Off",   "On/Off (all octaves)", "Switch",
                                  "Switch (all octaves)", "Velocity", "Velocity (on)",
                                  "Velocity (off)"};
const char* const kFills[] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
const char* const kCorners[] = {"Normal", "Round", "Round exterior", "Round left line",
                                "Round right line", "Round left & right line", "Round top line",
                                "Round bottom line", "Round top & bottom line", "Triangle",
                                "Triangle exterior"};
const char* const kInversions[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
const char* const kIcons[] = {"yes", "no", "notice", "question", "exclamation"};
const char* const kChannelsRGB[] = {"text", "shape", "red", "green", "blue"};
const char* const kButtons[] = {"none", "ok", "cancel", "yes", "no"};
const char* const kSizes[] = {"none", "small", "normal", "large"};
const char* const kPlaces[] = {"center,center", "left,center",  "right,center", "-unused 3-",
                               "center,top",    "left,top",     "right,top",    "-unused 7-",
                               "center,bottom", "left,bottom",  "right,bottom"};

// A type-erased view of one map, so lists of every size go through one table of checks.
struct MapView {
  const char* label;
  std::vector<const char*> names;
  std::function<int32_t(const ZString&)> find;
  int32_t prefixLength;
  std::vector<int32_t> slots;
  std::vector<int32_t> next;
};

template <int32_t N>
MapView View(const char* label, const ZKeywordMap<N>& map, const char* const (&names)[N]) {
  return {label,
          {std::begin(names), std::end(names)},
          [&map](const ZString& text) { return map.Find(text); },
          map.GetPrefixLength(),
          {map.GetSlotKeywords().begin(), map.GetSlotKeywords().end()},
          {map.GetSlotNexts().begin(), map.GetSlotNexts().end()}};
}

#define MAP_VIEW(names)                         \
  [] {                                          \
    static const ZKeywordMap map(names);        \
    return View(#names, map, names);            \
  }()

std::vector<MapView> AllMaps() {
  return {MAP_VIEW(kAlignments),   MAP_VIEW(kFontStyles), MAP_VIEW(kModes),
          MAP_VIEW(kBandTypes),    MAP_VIEW(kDynamicsModes), MAP_VIEW(kDynamicsShapes),
          MAP_VIEW(kMacroStyles),  MAP_VIEW(kMacroKinds), MAP_VIEW(kPanels),
          MAP_VIEW(kLfoModes),     MAP_VIEW(kDetectors),  MAP_VIEW(kCurves),
          MAP_VIEW(kEnhance),      MAP_VIEW(kChannels),   MAP_VIEW(kNoteModes),
          MAP_VIEW(kFills),        MAP_VIEW(kCorners),    MAP_VIEW(kInversions),
          MAP_VIEW(kIcons),        MAP_VIEW(kChannelsRGB), MAP_VIEW(kButtons),
          MAP_VIEW(kSizes),        MAP_VIEW(kPlaces),     MAP_VIEW(kEqShapeTypes)};
}

int32_t Home(const MapView& view, int32_t name) {
  return detail::KeywordSlot(ZString::FromCString(view.names[name]).Ref(), view.prefixLength,
                             static_cast<int32_t>(view.names.size()));
}

TEST(ZKeywordMap, TheWorkedExamplesBuildTheirSlotsAndChains) {
  struct Layout {
    const char* label;
    int32_t prefixLength;
    std::vector<int32_t> slots;  // empty: only the prefix length is known
    std::vector<int32_t> next;
  };
  const Layout layouts[] = {
      {"kAlignments", 1, {2, 0, 1}, {3, 0, 3}},
      {"kFontStyles", 6, {}, {}},
      {"kModes", 1, {0, 1}, {1, 2}},
      {"kBandTypes",
       6,
       {3, 2, 6, 13, 4, 14, 5, 1, 8, 7, 0, 10, 9, 12, 11},
       {15, 0, 15, 15, 11, 15, 14, 15, 15, 15, 15, 2, 15, 15, 9}},
      // Prefixes 1 and 2 pile the names up, 3 and 4 do no better, 5 leaves two per slot at most.
      {"kEqShapeTypes", 5, {0, 1, 5, 6, 2, 4, 7, 8, 9, 3}, {10, 8, 6, 10, 10, 3, 10, 10, 10, 10}},
      {"kDynamicsModes", 1, {}, {}},
      {"kDynamicsShapes", 2, {}, {}},
      {"kMacroKinds", 2, {1, 3, 4, 2, 0}, {5, 2, 5, 5, 0}},
      {"kDetectors", 1, {}, {}},
      {"kMacroStyles", 12, {}, {}},
  };
  const std::vector<MapView> maps = AllMaps();
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.label);
    const auto view = std::find_if(maps.begin(), maps.end(), [&](const MapView& m) {
      return std::string_view(m.label) == layout.label;
    });
    ASSERT_NE(view, maps.end());
    EXPECT_EQ(view->prefixLength, layout.prefixLength);
    if (layout.slots.empty()) continue;
    EXPECT_EQ(view->slots, layout.slots);
    EXPECT_EQ(view->next, layout.next);
  }
}

TEST(ZKeywordMap, EveryNameSitsInOneSlotOnTheChainOfItsHome) {
  for (const MapView& view : AllMaps()) {
    SCOPED_TRACE(view.label);
    const auto n = static_cast<int32_t>(view.names.size());
    std::vector<int32_t> seen(static_cast<size_t>(n), 0);
    for (int32_t slot : view.slots) ++seen[static_cast<size_t>(slot)];
    EXPECT_EQ(seen, std::vector<int32_t>(static_cast<size_t>(n), 1));
    for (int32_t name = 0; name < n; ++name) {
      int32_t slot = Home(view, name);
      // The first name of each home sits in the home itself, so chains start at a home.
      EXPECT_EQ(Home(view, view.slots[static_cast<size_t>(slot)]), slot);
      int32_t steps = 0;
      while (slot != n && view.slots[static_cast<size_t>(slot)] != name && steps++ <= n)
        slot = view.next[static_cast<size_t>(slot)];
      EXPECT_NE(slot, n) << view.names[static_cast<size_t>(name)] << " is not on its chain";
      EXPECT_EQ(view.find(ZString::FromCString(view.names[static_cast<size_t>(name)])), name);
    }
  }
}

TEST(ZKeywordMap, LookupsIgnoreCaseAndAccentsButNotLengthOrBlanks) {
  static const ZKeywordMap places(kPlaces);
  static const ZNameTable<15> bandTypes(kBandTypes);
  static const ZNameTable<3> modes(kDynamicsModes);
  static const ZNameTable<10> eqTypes(kEqShapeTypes);
  static const ZKeywordMap alignments(kAlignments);
  struct Case {
    std::function<int32_t(const ZString&)> find;
    ZString text;
    int32_t expected;
  };
  const auto in = [](const auto& map) { return [&map](const ZString& t) { return map.Find(t); }; };
  const Case cases[] = {
      {in(places), "LEFT,TOP", 5},
      {in(places), "Left,Top ", -1},
      {in(places), "", -1},
      {in(alignments), "RIGHT", 2},  // found behind "Left" on the chain of slot 1
      {in(alignments), "Rightmost", -1},
      {in(bandTypes), "peak", 0},
      {in(bandTypes), "PEAK", 0},
      {in(bandTypes), "allpass", 14},
      {in(bandTypes), "lowshelf", 6},
      {in(bandTypes), "All Pass", -1},
      {in(bandTypes), "Peak1", -1},
      {in(bandTypes), "PeakAnalogue", -1},
      // Accents fold to their base letters; beyond the hashed prefix they still match.
      {in(bandTypes), u"PeakAnalóg", 1},
      {in(bandTypes), u"Péak", -1},  // inside the prefix an accent changes the hash
      {in(eqTypes), "lowshelf", 2},
      {in(eqTypes), "LOWSHELF", 2},
      {in(eqTypes), "LowShelf ", -1},
      {in(eqTypes), "", -1},
      // Hashed like "LowPass" and "LowPass6", equal to neither.
      {in(eqTypes), "LowPa", -1},
      {in(eqTypes), "lowpass6", 6},
      {in(modes), "entire spectrum", 2},
      {in(modes), "Filtered", 1},
      {in(modes), "Filtered compensated", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.find(c.text), c.expected) << c.text.ToUtf8();
}

TEST(ZKeywordMapThreads, ConcurrentFirstLookupsSeeOneCompleteTable) {
  // A fresh map per round, so every round races on the build.
  for (int round = 0; round < 20; ++round) {
    const ZKeywordMap map(kMacroStyles);
    std::array<int32_t, 8> found{};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < found.size(); ++t) {
      threads.emplace_back([&map, &found, t] {
        const auto name = static_cast<int32_t>((t * 5) % std::size(kMacroStyles));
        found[t] = map.Find(ZString::FromCString(kMacroStyles[name])) == name ? 1 : 0;
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int32_t ok : found) EXPECT_EQ(ok, 1);
    EXPECT_EQ(map.GetPrefixLength(), 12);
  }
}

}  // namespace
