#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/modules/surgesieve/ZSurgeSieveTestUnit.h"

namespace {

std::set<std::string> SieveHostNames(ZAudioPlugin& module) {
  std::set<std::string> names;
  for (int32_t i = 0; i < module.GetParameterEntryCount(); ++i)
    names.insert(module.GetHostParameterName(i, false).ToUtf8());
  return names;
}

// A host parameter takes the name of the panel registered last before it.
TEST(SurgeSieveHostNames, ParametersAreNamedAfterTheirPanels) {
  struct Row {
    const char* name;
    bool standalone;
    bool embedded;
  };
  static const Row rows[] = {
      {"Input", true, true},
      {"Dry/Wet", true, true},
      {"Frequency (Filter)", true, true},
      {"Drive (Filter)", true, true},
      {"Pitch mode (Filter)", false, true},
      {"Pitch tracking (Filter)", false, true},
      {"Depth Frequency (Filter - LFO 1)", true, false},
      {"Depth Drive (Filter - Follower 2)", true, false},
      {"Quality (Algorithm)", true, false},
      {"Complexity (Algorithm)", true, true},
      {"Follow MIDI offset (Algorithm)", true, true},
      {"LFO 1 (LFO 1)", true, false},
      {"Rate (LFO 2)", true, false},
      {"LFO (LFO 1)", true, false},
      {"Phase (LFO 2)", true, false},
      {"Mode (Follower 1)", true, false},
      {"Side-chain (Follower 2)", true, false},
  };
  for (const bool embedded : {false, true}) {
    sievetest::SieveUnit unit(embedded);
    const std::set<std::string> names = SieveHostNames(unit.module);
    for (const Row& row : rows)
      EXPECT_EQ(names.count(row.name) != 0, embedded ? row.embedded : row.standalone)
          << row.name << (embedded ? " embedded" : " standalone");
    EXPECT_EQ(names.count("Algorithm"), 0u);
    EXPECT_EQ(names.count("Filter"), 0u);
  }
}

}  // namespace
