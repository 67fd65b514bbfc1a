#include "platform/SharedLibrary_linux.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct MathFunctions {
  decltype(&::cbrt) cbrt;
  decltype(&::hypot) hypot;
};

// Each call site below loads once; the counters show how often its fill ran.
int completeFills = 0;
int missingFills = 0;

const MathFunctions* LoadMath() {
  return platform::LoadedFunctions<MathFunctions>(
      "libm.so.6", [](const platform::SharedLibrary& library, MathFunctions& f) {
        ++completeFills;
        return library.Resolve(f.cbrt, "cbrt") && library.Resolve(f.hypot, "hypot");
      });
}

const MathFunctions* LoadMathWithAMissingFunction() {
  return platform::LoadedFunctions<MathFunctions>(
      "libm.so.6", [](const platform::SharedLibrary& library, MathFunctions& f) {
        ++missingFills;
        return library.Resolve(f.cbrt, "cbrt") && library.Resolve(f.hypot, "no_such_function");
      });
}

TEST(SharedLibraryLoadedFunctions, LoadsOnceAndCallsTheLibrarysFunctions) {
  const MathFunctions* math = LoadMath();
  ASSERT_NE(math, nullptr);
  EXPECT_DOUBLE_EQ(math->cbrt(27.0), 3.0);
  EXPECT_DOUBLE_EQ(math->hypot(3.0, 4.0), 5.0);
  EXPECT_EQ(LoadMath(), math);
  EXPECT_EQ(completeFills, 1);
}

TEST(SharedLibraryLoadedFunctions, AMissingLibraryOrFunctionGivesNullEveryTime) {
  const auto missingFile = [] {
    return platform::LoadedFunctions<MathFunctions>(
        "libno-such-library.so.9",
        [](const platform::SharedLibrary&, MathFunctions&) { return true; });
  };
  EXPECT_EQ(missingFile(), nullptr);
  EXPECT_EQ(missingFile(), nullptr);
  EXPECT_EQ(LoadMathWithAMissingFunction(), nullptr);
  EXPECT_EQ(LoadMathWithAMissingFunction(), nullptr);
  EXPECT_EQ(missingFills, 1);
}

}  // namespace
