#pragma once
// Compares a painting with its stored image, tests/data/<folder>/<name>.png. On a mismatch, or
// when there is no stored image yet, the painting and a difference image (opaque red where the
// pixels differ, the painting faded elsewhere) go to the temp folder and the test fails naming
// them; an image written there can be checked by eye and copied into tests/data/<folder>/.
// To regenerate reviewed images after an intended change, run the test with
// LOWDRIFT_REGENERATE_GOLDEN=1 in the environment: the paintings are written over the stored
// images (the test still fails, so that a run never passes on images it wrote itself); review
// them with `git diff` before committing. A painting that cannot be the same every time (a
// blinking caret) may be given a number of pixels that are allowed to differ.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/ZException.h"
#include "draw/ZBitmap.h"
#include "tests/ZTestPaths.h"

inline void ExpectGoldenImage(const ZBitmap& actual, const std::string& name,
                              const std::string& dataFolder = "views", int64_t tolerated = 0) {
  const std::string stored = std::string(kTestData) + "/" + dataFolder + "/" + name + ".png";
  ZBitmap expected;
  bool loaded = true;
  try {
    expected.LoadPNG(ZString::FromUtf8(stored));
  } catch (const ZException&) {
    loaded = false;
  }
  const int32_t w = actual.Width(), h = actual.Height();
  const int64_t count = int64_t{w} * h;
  const bool sameSize = loaded && expected.Width() == w && expected.Height() == h;
  // The common case, equal images, in one comparison of the pixel memory.
  if (sameSize &&
      (count == 0 || std::memcmp(expected.Pixels(), actual.Pixels(), size_t(count) * 4) == 0))
    return;
  const auto same = [&](int64_t i) {
    return sameSize && expected.Pixels()[i] == actual.Pixels()[i];
  };
  int64_t differing = 0;
  for (int64_t i = 0; i < count; ++i) differing += same(i) ? 0 : 1;
  if (sameSize && differing <= tolerated) return;
  if (std::getenv("LOWDRIFT_REGENERATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(stored).parent_path());
    actual.SavePNG(ZString::FromUtf8(stored));
    ADD_FAILURE() << "regenerated " << stored << "; review it before committing";
    return;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lowdrift-golden";
  std::filesystem::create_directories(folder);
  const std::string painted = (folder / (name + ".png")).string();
  const std::string diff = (folder / (name + "-difference.png")).string();
  // Made only for a mismatch: most calls pass, and the image costs a pass over every pixel.
  ZBitmap difference(ZSize{w, h});
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t a = actual.Pixels()[i];
    difference.Pixels()[i] = same(i) ? (a & 0x00FFFFFFu) | 0x40000000u : 0xFFFF0000u;
  }
  actual.SavePNG(ZString::FromUtf8(painted));
  difference.SavePNG(ZString::FromUtf8(diff));
  ADD_FAILURE() << (loaded ? std::to_string(differing) + " pixels differ from " + stored
                           : "no stored image " + stored)
                << "; painted " << painted << ", difference " << diff;
}
