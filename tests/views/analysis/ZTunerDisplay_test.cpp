#include "views/analysis/ZTunerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "draw/ZColor.h"
#include "gui/ZInputEvent.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/analysis/ZTuner.h"

namespace {

constexpr uint32_t kGround = 0xFF808080u;
constexpr uint32_t kText = 0xFFE0E0E0u;  // the drawer's colour 1
constexpr double kDisplayRate = 48000.0;
constexpr uint8_t kCentredLine = 0x19;

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

class ZTunerDisplayTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    // Mono view fonts: note 7, small 6.
    LoadBundledFace(style.fonts[7], 24.0);
    LoadBundledFace(style.fonts[6], 9.0);
    LoadBundledFace(style.fonts[4], 12.0);
    // The same fonts with everything else at twice the size.
    large.SetResources(
        StyleLibrary(std::string(R"(<style Resize="2">)") + kTestStyleFonts + "</style>"));
    large.Initialize(nullptr);
    LoadBundledFace(large.fonts[7], 24.0);
    LoadBundledFace(large.fonts[6], 9.0);
  }
  void TearDown() override {
    root->ownStyle = &style;
    ZControlsFixture::TearDown();
  }

  ZTuner& AddTuner(uint8_t flags, ZPoint extent = {300, 100}) {
    auto* tuner = new ZTuner(root.get(), ZString("Tuner"));  // owned by the root
    Place(*tuner, {0, 0}, extent);
    tuner->SetLayoutFlags(flags);
    tuner->SetSampleRate(kDisplayRate);
    return *tuner;
  }
  // A second of a sine `semitones` from A4 into the mono detector.
  static void Sound(ZTuner& tuner, double semitones) {
    const double hz = 440.0 * std::exp2(semitones / 12.0);
    std::vector<float> x(48000);
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / kDisplayRate));
    tuner.Detector().Feed(x.data(), static_cast<int32_t>(x.size()));
  }
  ZStyle large;

  ZBitmap Paint(ZTunerDisplay& display) {
    ZBitmap target(ZSize{display.size.x, display.size.y});
    target.Fill(kGround);
    ZColorDrawer drawer(target, root->ownStyle, &display);
    drawer.colors[1] = kText;
    display.Paint(drawer);
    return target;
  }
};

void Text(ZDrawer& d, int32_t font, ZRect rect, const ZString& text, uint8_t flags,
          uint32_t color) {
  d.AlignedTextOut(d.GetFont(font), rect, text, flags, color, ZBlendModes::AlphaBlend);
}

// The mono view's parts as the case states them, painted on the ground.
struct MonoPicture {
  ZRect bar;
  uint32_t barColor;
  int32_t half;  // w
  uint32_t noteColor;
  const char* cents;
  uint32_t leftFill;   // 0: none
  uint32_t rightFill;  // 0: none
};

// A frame of isolated spikes in which each listed string sounds `deviation` semitones off.
void SoundStrings(ZSpectralPitchAnalyzer& analyzer, const std::vector<int32_t>& strings,
           double deviation) {
  constexpr int32_t kBins = 8192;
  std::vector<float> m(kBins, 0.0f);
  std::vector<double> f(kBins, 0.0);
  analyzer.GetSettings().HarmonicCount = 1;
  int32_t bin = 4;
  for (int32_t i : strings) {
    m[static_cast<size_t>(bin)] = 100.0f;
    f[static_cast<size_t>(bin)] = analyzer.GetTarget(i) * std::exp2(deviation / 12.0);
    bin += 3;
  }
  for (int pass = 0; pass < 2; ++pass) analyzer.AnalysePeaks(m.data(), f.data(), kBins);
}

}  // namespace

TEST_F(ZTunerDisplayTest, SwitchedOffShowsItsTextAndALeftClickSwitchesItOn) {
  ZTunerPitchDetector detector;
  ZSpectralPitchAnalyzer analyzer;
  const struct {
    bool mono, poly;
    const char* text;
  } cases[] = {{true, true, "Disabled"}, {false, true, "PolyTuner Disabled"},
               {true, false, "Tuner Disabled"}};
  for (const auto& c : cases) {
    auto* display = new ZTunerDisplay(root.get(), ZString("Tuner"), c.poly ? &analyzer : nullptr,
                                      c.mono ? &detector : nullptr);
    Place(*display, {0, 0}, {300, 100});
    ZPitchDetectionSettings& s = display->GetSettings();
    ZRelaxedAtomic<bool>& flag = c.mono ? s.TunerEnabled : s.PolyTunerEnabled;
    ZInputEvent click = Event(ZInputEvent::kLeftDown, {10, 10});
    EXPECT_EQ(display->OnEvent(click), 1);
    EXPECT_FALSE(flag) << c.text;
    EXPECT_TRUE(c.mono ? s.PolyTunerEnabled : s.TunerEnabled);  // the other flag stays

    ZBitmap want(ZSize{300, 100});
    want.Fill(kGround);
    {
      ZColorDrawer drawer(want, &style, display);
      ZRect all{0, 0, 299, 99};
      Text(drawer, 0, all, ZString::FromCString(c.text), kCentredLine,
           0x50000000u | (kText & 0xFFFFFFu));
    }
    EXPECT_TRUE(SamePixels(Paint(*display), want)) << c.text;

    ZInputEvent twice = Event(ZInputEvent::kLeftDoubleClick, {10, 10});
    display->OnEvent(twice);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(SamePixels(Paint(*display), want)) << c.text;
    delete display;
  }
}

TEST_F(ZTunerDisplayTest, MonoViewShowsNoteCentsFrequencyAndBar) {
  const struct {
    double x;
    ZStyle* style;
    MonoPicture picture;
  } cases[] = {
      // 0.004: o = round(290 x 0.004) = 1 green pixel beside the centre line; a = 8.
      {0.004, &style,
       {{154, 49, 154, 99}, Rgba(63, 127, 75, 240), 5, Rgba(62, 125, 76, 254), "ok", 0, 0}},
      // -0.3: 87 red pixels to the left, a red note and a fully red cents box.
      {-0.3, &style,
       {{58, 49, 144, 99}, Rgba(127, 64, 64, 240), 5, Rgba(127, 64, 64, 255), "-30",
        Rgba(127, 64, 64, 255), 0}},
      // +0.05 at twice the size: w = 10, o = round(280 x 0.05) = 14 blue pixels, g = 50,
      // a = round(0.4 x 255) = 102 of the way from green to blue.
      {0.05, &large,
       {{159, 49, 172, 99}, Rgba(63, 100, 127, 240), 10, Rgba(62, 115, 95, 254), "+5", 0,
        Rgba(63, 100, 127, 50)}},
  };
  for (const auto& c : cases) {
    root->ownStyle = c.style;
    ZTuner& tuner = AddTuner(ZTunerDisplay::kNoPolyView);
    Sound(tuner, c.x);
    double f = 0.0, x = 0.0;
    ZString note;
    ASSERT_TRUE(tuner.Detector().GetNote(f, x, note));
    ASSERT_EQ(note.ToUtf8(), "A4");

    const MonoPicture& p = c.picture;
    ZBitmap want(ZSize{300, 100});
    want.Fill(kGround);
    {
      ZColorDrawer d(want, c.style, &tuner);
      const ZBlendMode blend = ZBlendModes::AlphaBlend;
      ZRect meter{0, 49, 299, 99};
      d.Rectangle(meter, Rgba(0, 0, 0, 100), blend);
      ZRect bar = p.bar;
      d.FillRectangle(bar, p.barColor, blend);
      ZRect centre{149 - p.half + 1, 49, 149 + p.half - 1, 99};
      d.FillRectangle(centre, Rgba(0, 0, 0, 255), blend);
      ZRect top{0, 0, 299, 49};
      Text(d, 7, top, ZString("A4"), kCentredLine, p.noteColor);
      ZRect left{0, 0, 100, 49};
      if (p.leftFill != 0) d.FillRectangle(left, p.leftFill, blend);
      Text(d, 6, left, ZString::FromCString(p.cents), kCentredLine, kText);
      ZRect right{199, 0, 299, 49};
      if (p.rightFill != 0) d.FillRectangle(right, p.rightFill, blend);
      ZString hz = ZString::FromDouble(f, 1);
      hz.Append(ZString(" Hz"));
      Text(d, 6, right, hz, 0x09, kText);
    }
    const ZBitmap got = Paint(tuner);
    EXPECT_TRUE(SamePixels(got, want)) << c.x;

    // Once the tone has died away the last note stays on show.
    const std::vector<float> silence(48000, 0.0f);
    tuner.Detector().Feed(silence.data(), static_cast<int32_t>(silence.size()));
    ASSERT_TRUE(tuner.Detector().GetNote(f, x, note));
    EXPECT_EQ(note.ToUtf8(), "A4");
    const ZBitmap kept = Paint(tuner);
    tuner.Detector().Feed(silence.data(), static_cast<int32_t>(silence.size()));
    EXPECT_TRUE(SamePixels(Paint(tuner), kept)) << c.x;
    delete &tuner;
  }
}

TEST_F(ZTunerDisplayTest, AWideNoteTextMovesTheCentsBesideItAndDropsTheFrequency) {
  LoadBundledFace(style.fonts[7], 48.0);  // "A4" wider than a fifth of 300
  ZTuner& tuner = AddTuner(ZTunerDisplay::kNoPolyView);
  Sound(tuner, -0.3);
  ZBitmap want(ZSize{300, 100});
  want.Fill(kGround);
  {
    ZColorDrawer d(want, &style, &tuner);
    const ZBlendMode blend = ZBlendModes::AlphaBlend;
    ZRect meter{0, 49, 299, 99};
    d.Rectangle(meter, Rgba(0, 0, 0, 100), blend);
    ZRect bar{58, 49, 144, 99};
    d.FillRectangle(bar, Rgba(127, 64, 64, 240), blend);
    ZRect centre{145, 49, 153, 99};
    d.FillRectangle(centre, Rgba(0, 0, 0, 255), blend);
    ZRect left{0, 0, 149, 49};
    Text(d, 7, left, ZString("A4"), kCentredLine, Rgba(127, 64, 64, 255));
    ZRect right{149, 0, 299, 49};
    Text(d, 7, right, ZString("-30"), kCentredLine, Rgba(127, 64, 64, 255));
  }
  EXPECT_TRUE(SamePixels(Paint(tuner), want));
}

// Rows from the bottom up; each cell takes what is left over the strings left, so H = 100 gives
// 16, 16, 17, 17, 17, 17. A quarter semitone sharp fills each cell's bar to the right edge.
TEST_F(ZTunerDisplayTest, PolyRowsShareTheHeightAndColourEachString) {
  for (ZStyle* s : {&style, &large}) {
    root->ownStyle = s;
    ZTuner& tuner = AddTuner(ZTunerDisplay::kOwnFonts);
    SoundStrings(tuner.Analyzer(), {1, 2, 3, 4, 5, 6}, 0.25);
    const ZBitmap picture = Paint(tuner);
    const int32_t p = s == &style ? 2 : 4;
    std::vector<uint32_t> want(100, kGround);
    int32_t lower = 99;
    const int32_t extents[] = {16, 16, 17, 17, 17, 17};
    for (int32_t i = 0; i < 6; ++i) {
      const int32_t upper = lower - extents[i];
      for (int32_t y = upper + p; y <= lower - p; ++y)
        want[static_cast<size_t>(y)] = ZColor::FromIndex(i + 1, 128, 128);
      lower = upper;
    }
    std::vector<uint32_t> column;
    for (int32_t y = 0; y < 100; ++y) column.push_back(picture.Pixels()[y * 300 + 299]);
    EXPECT_EQ(column, want) << p;
    delete &tuner;
  }
}

TEST_F(ZTunerDisplayTest, AutomaticViewNeedsFiveSoundingStringsForThePolyView) {
  ZTuner& tuner = AddTuner(ZTunerDisplay::kAutomatic | ZTunerDisplay::kOwnFonts);
  Sound(tuner, 0.0);
  ZTuner& mono = AddTuner(ZTunerDisplay::kNoPolyView | ZTunerDisplay::kOwnFonts);
  Sound(mono, 0.0);
  ZTuner& poly = AddTuner(ZTunerDisplay::kOwnFonts);
  const std::vector<std::pair<std::vector<int32_t>, ZTuner*>> cases = {{{1, 2, 3, 4}, &mono},
                                                                        {{1, 2, 3, 4, 5}, &poly}};
  for (const auto& [strings, shown] : cases) {
    SoundStrings(tuner.Analyzer(), strings, 0.1);
    SoundStrings(poly.Analyzer(), strings, 0.1);
    EXPECT_TRUE(SamePixels(Paint(tuner), Paint(*shown))) << strings.size();
  }
}

TEST_F(ZTunerDisplayTest, PolyViewWithoutStringsPaintsNothing) {
  ZTuner& tuner = AddTuner(ZTunerDisplay::kOwnFonts);
  for (auto& n : tuner.GetSettings().Notes) n = -40;
  ZBitmap nothing(ZSize{300, 100});
  nothing.Fill(kGround);
  EXPECT_TRUE(SamePixels(Paint(tuner), nothing));
}
