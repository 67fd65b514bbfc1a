#pragma once
// A list-control window without a native window: a base style whose font 0 is the bundled face
// at 20 pixels (so its line height is above the style's 14-pixel default row), a client
// rectangle of five such rows, and a counter of posted payloads.

#include <gtest/gtest.h>

#include <memory>

#include "core/ZEvent.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "tests/gui/ZStyleFixture.h"
#include "tests/draw/ZBundledFace.h"

// Counts the payloads an event delivers when the global queue runs.
struct ZPostCounter : ZEventLinks {
  int32_t count = 0;
  template <class T>
  void On(T*) { ++count; }
  // Delivers what is pending and answers how many payloads arrived since the last call.
  int32_t Take() {
    ZEventQueue::Global().ExecutePendingEvents();
    const int32_t n = count;
    count = 0;
    return n;
  }
};

class ZListFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ZFont::AddLibraryRef(); }
  static void TearDownTestSuite() { ZFont::ReleaseLibraryRef(); }

  void SetUp() override {
    InitializeTestStyle(style);
    LoadBundledFace(style.fonts[0], 20.0);
    lineHeight = style.fonts[0].GetFace()->GetLineHeight();
  }
  void TearDown() override { ZEventQueue::Global().ExecutePendingEvents(); }

  // A control of the window: the style and a client rectangle of `rows` rows.
  void Prepare(ZControl& control, int32_t rows) {
    control.ownStyle = &style;
    control.clientRect = ZRect{0, 0, 199, rows * lineHeight - 1};
    control.visibleRect = control.clientRect;
  }

  ZStyle style;
  int32_t lineHeight = 0;
};
