// The equaliser graph's stored keys and its channel processing in series and in parallel.

#include "dsp/eq/ZEqualizerGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/eq/EqDynamicsDisplay.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/dsp/DspTestSignals.h"
#include "tests/values/ZStoreContexts.h"
#include "values/ZValue.h"

namespace {

struct Filters {
  double highF = ZEqualizerGraph::kDefaultHighPass, lowF = ZEqualizerGraph::kDefaultLowPass;
  int32_t highType = 2, lowType = 2;
  void Bind(ZEqualizerGraph& graph) {
    graph.HighPassFrequency = &highF;
    graph.HighPassType = &highType;
    graph.LowPassFrequency = &lowF;
    graph.LowPassType = &lowType;
  }
};

TEST(ZEqualizerGraph, FilterKeysStoreTheirTypeByNameAndLoadDefaults) {
  ZEqualizerGraph graph(6);
  Filters filters;
  filters.Bind(graph);
  ZXMLItem item(ZString("Eq"));
  graph.StoreSettings(Storing(item));
  EXPECT_FALSE(item.HasAttribute(ZXMLKey("HighPassF")));
  ASSERT_TRUE(item.HasAttribute(ZXMLKey("HighPassType")));
  EXPECT_EQ(item.GetAttribute().ToString(), ZString("HP 12"));
  EXPECT_FALSE(item.HasAttribute(ZXMLKey("AutoListenEnabled")));

  struct Case {
    const char* text;  // null: the key is missing
    int32_t type;
  } cases[] = {{nullptr, 2}, {"HP 96", 9}, {"hp 24", 3}, {"HP 1000", 2}, {"", 2}, {"Off", 0}};
  for (const Case& c : cases) {
    ZXMLItem doc(ZString("Eq"));
    if (c.text != nullptr)
      doc.SetAttribute(ZXMLKey("HighPassType"), ZVariant(ZString::FromCString(c.text)));
    filters.highType = 7;
    graph.StoreSettings(LoadingPlain(doc));
    EXPECT_EQ(filters.highType, c.type) << (c.text ? c.text : "(missing)");
    EXPECT_EQ(doc.SubItemCount(), 0);
  }

  filters.lowF = 3.5;
  filters.lowType = 11;
  graph.AutoListenEnabled = true;
  ZXMLItem changed(ZString("Eq"));
  graph.StoreSettings(Storing(changed));
  Filters loaded;
  ZEqualizerGraph other(6);
  loaded.Bind(other);
  other.StoreSettings(LoadingPlain(changed));
  EXPECT_EQ(loaded.lowF, 3.5);
  EXPECT_EQ(loaded.lowType, 11);
  EXPECT_TRUE(other.AutoListenEnabled);
}

std::vector<float> Filtered(ZFilter filter, const std::vector<float>& x) {
  // A direct form I in double: another way to run the section.
  std::vector<float> y(x.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double v =
        filter.b0 * x[i] + filter.b1 * x1 + filter.b2 * x2 + filter.fb1 * y1 + filter.fb2 * y2;
    x2 = x1, x1 = x[i], y2 = y1, y1 = v;
    y[i] = static_cast<float>(v);
  }
  return y;
}

TEST(ZEqualizerGraph, SeriesBandsFilterOnlyTheChannelsTheyAreEnabledFor) {
  ZEqualizerGraph graph(6);
  graph.Bands.resize(1);
  graph.Bands[0].Filter.Setup(ZFilter::Peak, 6.0, 2000.0, 48000.0, 0.7);
  graph.Bands[0].ChannelEnabled[0] = false;
  const std::vector<float> x = Noise(1000, 11);
  ZEqualizerGraphChannel left, right;
  graph.PrepareChannel(left);
  graph.PrepareChannel(right);
  std::vector<float> l(1000), r(1000);
  graph.ProcessChannel(0, left, x.data(), l.data(), 1000);
  graph.ProcessChannel(1, right, x.data(), r.data(), 1000);
  EXPECT_EQ(l, x);
  const std::vector<float> expected = Filtered(graph.Bands[0].Filter, x);
  for (int i = 0; i < 1000; ++i) ASSERT_NEAR(r[i], expected[i], 1e-5f) << i;

  ZEqualizerGraph empty(6);
  std::vector<float> copy(1000);
  empty.ProcessChannel(0, left, x.data(), copy.data(), 1000);
  EXPECT_EQ(copy, x);
}

// The bands run in pairs: the pairing differs between channels where a band is enabled for
// one only, and every rebuild of the bands makes new sections; neither may step the output.
TEST(ZEqualizerGraph, SeriesBandsRunOnThroughRebuildsWhateverTheirPairing) {
  ZEqualizerGraph graph(6);
  graph.Bands.resize(5);
  const int types[] = {ZFilter::Peak, ZFilter::LowShelf, ZFilter::Peak, ZFilter::HighShelf,
                       ZFilter::Peak};
  for (int b = 0; b < 5; ++b) {
    graph.Bands[b].Filter.Setup(types[b], b % 2 == 0 ? 5.0 : -3.0, 150.0 * (b + 1) * (b + 1),
                                48000.0, 0.9);
    graph.Bands[b].Filter.allowPairing = true;
  }
  graph.Bands[1].ChannelEnabled[0] = false;
  const std::vector<float> x = Noise(1024, 17);
  for (int channel = 0; channel < 2; ++channel) {
    std::vector<float> expected = x;
    for (const ZEqualizerGraphBand& band : graph.Bands)
      if (band.ChannelEnabled[channel]) expected = Filtered(band.Filter, expected);
    ZEqualizerGraphChannel state;
    graph.PrepareChannel(state);
    std::vector<float> y(1024);
    for (int start = 0; start < 1024; start += 256) {
      const std::vector<ZEqualizerGraphBand> rebuilt = graph.Bands;
      graph.Bands = rebuilt;
      graph.ProcessChannel(channel, state, x.data() + start, y.data() + start, 256);
    }
    for (int i = 0; i < 1024; ++i) ASSERT_NEAR(y[i], expected[i], 1e-4f) << channel << ", " << i;
  }
}

// Bands at 0 dB pass the block through untouched, in odd block lengths too; a band moved off
// 0 dB afterwards filters on from the history the flat blocks left, with no step.
TEST(ZEqualizerGraph, FlatSeriesBandsPassTheBlockAndKeepTheirHistory) {
  ZEqualizerGraph graph(6);
  graph.Bands.resize(3);
  const int types[] = {ZFilter::LowShelf, ZFilter::Peak, ZFilter::HighShelf};
  for (int b = 0; b < 3; ++b) {
    graph.Bands[b].Filter.Setup(types[b], 0.0, 100.0 * (b + 1) * (b + 1), 48000.0, 0.9);
    graph.Bands[b].Filter.allowPairing = true;
  }
  const std::vector<float> x = Noise(2048, 23);
  ZEqualizerGraphChannel state;
  graph.PrepareChannel(state);
  std::vector<float> y = x;
  const int flatBlocks[] = {1, 255, 256, 511};
  int start = 0;
  for (int n : flatBlocks) {
    graph.ProcessChannel(0, state, y.data() + start, y.data() + start, n);
    start += n;
  }
  EXPECT_TRUE(std::equal(x.begin(), x.begin() + start, y.begin()));

  graph.Bands[1].Filter.Setup(ZFilter::Peak, 9.0, 400.0, 48000.0, 0.9);
  graph.ProcessChannel(0, state, x.data() + start, y.data() + start, 2048 - start);
  // The raised band in a direct form whose history is the input, as the flat blocks left it;
  // the other two still pass the signal.
  const ZFilter& f = graph.Bands[1].Filter;
  double x1 = x[start - 1], x2 = x[start - 2], y1 = x1, y2 = x2;
  for (int i = start; i < 2048; ++i) {
    const double v = f.b0 * x[i] + f.b1 * x1 + f.b2 * x2 + f.fb1 * y1 + f.fb2 * y2;
    x2 = x1, x1 = x[i], y2 = y1, y1 = v;
    ASSERT_NEAR(y[i], static_cast<float>(v), 1e-4f) << i;
  }
}

TEST(ZEqualizerGraph, ParallelBandsAreSummedOrAveraged) {
  ZEqualizerGraph graph(6);
  graph.Parallel = true;
  graph.ParallelMode = 1;
  graph.Bands.resize(3);
  for (ZEqualizerGraphBand& band : graph.Bands) {
    band.Filter.Setup(ZFilter::Peak, 6.0, 1000.0, 48000.0, 1.0);
    band.ChannelEnabled[0] = band.ChannelEnabled[1] = false;
  }
  const std::vector<float> x = Noise(700, 5);
  std::vector<float> y = x;
  ZEqualizerGraphChannel state;
  graph.PrepareChannel(state);
  graph.ProcessChannel(0, state, y.data(), y.data(), 700);  // three copies averaged
  for (int i = 0; i < 700; ++i) ASSERT_NEAR(y[i], x[i], 1e-6f);

  graph.ParallelMode = 2;
  graph.Bands[1].ChannelEnabled[0] = true;
  ZEqualizerGraphChannel fresh;
  graph.PrepareChannel(fresh);
  graph.ProcessChannel(0, fresh, x.data(), y.data(), 700);
  const std::vector<float> band = Filtered(graph.Bands[1].Filter, x);
  for (int i = 0; i < 700; ++i) ASSERT_NEAR(y[i], 2 * x[i] + band[i], 1e-5f) << i;
}

// Band points whose count of designed sections the test sets.
class GraphSections final : public ZEqualizerGraphPoints {
 public:
  void UpdateItems(bool) override {}
  void Store(const ZStoreContext&) override {}
  int32_t Count() const override { return sections; }
  void CommitPositions() override {}
  void DesignBands(double rate, std::vector<ZEqualizerGraphBand>& bands) override {
    for (int32_t i = 0; i < sections; ++i) {
      bands.emplace_back().Filter.Setup(ZFilter::Peak, 3.0, 500.0 * (i + 1), rate, 1.0);
    }
  }
  int32_t sections = 1;
};

TEST(ZEqualizerGraph, ProcessingNeverResizesAChannelWhenTheBandsGrow) {
  ZEqualizerGraph graph(2);
  GraphSections points;
  graph.Points = &points;
  graph.SampleRate = 48000.0;
  ZEqualizerGraphChannel state, unprepared;
  graph.PrepareChannel(state);
  const ZFilterState* storage = state.BandStates.Data();
  const std::vector<float> x = Noise(512, 3);
  std::vector<float> y(512);
  for (const int32_t sections : {1, 30, 34, 60}) {
    points.sections = sections;
    graph.UpdateBands();
    ASSERT_EQ(static_cast<int32_t>(graph.Bands.size()), std::min(sections, 34));
    graph.ProcessChannel(0, state, x.data(), y.data(), 512);
    EXPECT_EQ(state.BandStates.Data(), storage);
    EXPECT_NE(y, x);
    // A channel never prepared passes its block through instead of growing.
    graph.ProcessChannel(0, unprepared, x.data(), y.data(), 512);
    EXPECT_EQ(y, x);
    EXPECT_EQ(unprepared.BandStates.Count(), 0);
  }
}

TEST(ZEqualizerGraph, CutFiltersSwitchOnOnlyWithinTheirRangesAndTypes) {
  struct Case {
    const char* what;
    double rate, highHz;
    int32_t highType;
    double lowHz;
    int32_t lowType;
    bool highOn, lowOn;
    std::vector<double> highQ;
  };
  const Case cases[] = {
      {"HP 24 at 100 Hz", 48000.0, 100.0, 3, 20000.0, 2, true, false, {1.306562965, 0.5411961001}},
      {"HP 6 one-pole", 48000.0, 100.0, 1, 19999.0, 1, true, true, {0.7071067811865476}},
      {"HP above 0.499 fs", 30000.0, 20000.0, 3, 19999.5, 2, false, false, {}},
      {"HP below 21 Hz", 48000.0, 20.0, 3, 1000.0, 11, false, true, {}},
      {"types out of range", 48000.0, 100.0, 12, 1000.0, -1, false, false, {}},
      {"type 0 is off", 48000.0, 100.0, 0, 1000.0, 0, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZEqualizerGraph graph(2);
    Filters f;
    f.Bind(graph);
    f.highF = std::log10(c.highHz);
    f.highType = c.highType;
    f.lowF = std::log10(c.lowHz);
    f.lowType = c.lowType;
    graph.SampleRate = c.rate;
    graph.UpdateBands();
    EXPECT_EQ(graph.Cuts.HighPassActive, c.highOn);
    EXPECT_EQ(graph.Cuts.LowPassActive, c.lowOn);
    // An inactive filter keeps the count it had.
    if (!c.highOn) {
      EXPECT_EQ(graph.Cuts.HighPassCount, kEqCutSections);
    }
    if (!c.highQ.empty()) {
      ASSERT_EQ(graph.Cuts.HighPassCount, static_cast<int32_t>(c.highQ.size()));
      const int32_t kind = c.highType == 1 ? ZFilter::OnePoleHighPass : ZFilter::HighPass;
      for (size_t k = 0; k < c.highQ.size(); ++k) {
        EXPECT_NEAR(graph.Cuts.HighPassSections[k].q, c.highQ[k], 1e-9);
        EXPECT_EQ(graph.Cuts.HighPassSections[k].type, kind);
      }
    }
  }
}

TEST(ZEqualizerGraph, CutFiltersFilterTheChannelAheadOfTheBands) {
  ZEqualizerGraph graph(2);
  Filters f;
  f.Bind(graph);
  f.highF = std::log10(500.0);
  f.highType = 1;
  graph.SampleRate = 48000.0;
  graph.UpdateBands();
  ASSERT_TRUE(graph.Cuts.HighPassActive);
  ASSERT_TRUE(graph.Bands.empty());
  ZEqualizerGraphChannel state;
  graph.PrepareChannel(state);
  const std::vector<float> x = Noise(1000, 3);
  std::vector<float> y(1000);
  graph.ProcessChannel(0, state, x.data(), y.data(), 1000);
  const std::vector<float> expected = Filtered(graph.Cuts.HighPassSections[0], x);
  for (int i = 0; i < 1000; ++i) ASSERT_NEAR(y[i], expected[i], 1e-5f) << i;
}

TEST(ZEqualizerGraph, AuditionAndListeningBuildOneSourceAlone) {
  ZEqualizerGraph graph(3);
  Filters f;
  f.Bind(graph);
  f.highF = std::log10(100.0);
  f.lowF = std::log10(10000.0);
  graph.SampleRate = 44100.0;
  graph.Points = &graph.Shapes;
  graph.UpdateBandRecords(true);
  for (int32_t i = 0; i < 3; ++i) graph.Shapes.Record(i).Enabled = true;
  graph.UpdateBands();
  ASSERT_EQ(graph.Bands.size(), 3u);
  EXPECT_TRUE(graph.Cuts.HighPassActive && graph.Cuts.LowPassActive);

  // A listened band beyond the count is the last band; the cut filters stay out.
  graph.AutoListenEnabled = true;
  graph.ActiveBand = 5;
  graph.UpdateBands();
  ASSERT_EQ(graph.Bands.size(), 1u);
  EXPECT_EQ(graph.Shapes.RecordOf(graph.Bands[0].Source), &graph.Shapes.Record(2));
  EXPECT_FALSE(graph.Cuts.HighPassActive || graph.Cuts.LowPassActive);

  // The audition is one band-pass of no band, capped at 0.499 fs, even with bands scaled away.
  graph.AutoListenEnabled = false;
  graph.Shapes.GainScale = 0.0;
  graph.AuditionActive = true;
  graph.AuditionFrequency = 30000.0;
  graph.AuditionWidth = 1.0;
  graph.UpdateBands();
  ASSERT_EQ(graph.Bands.size(), 1u);
  const ZEqualizerGraphBand& audition = graph.Bands[0];
  EXPECT_EQ(audition.Filter.type, ZFilter::BandPass);
  EXPECT_NEAR(audition.Filter.frequency, 22005.9, 1e-9);
  EXPECT_NEAR(audition.Filter.q, 0.05, 1e-12);
  EXPECT_EQ(audition.Source, nullptr);
  EXPECT_TRUE(audition.ChannelEnabled[0] && audition.ChannelEnabled[1]);
  graph.AuditionActive = false;
  graph.UpdateBands();
  EXPECT_TRUE(graph.Bands.empty());

  // Every rebuild asks the display for one repaint.
  struct CountingView : EqDisplayView {
    void Invalidate() override { ++count; }
    int count = 0;
  } view;
  graph.Display = &view;
  graph.RefreshDisplay();
  graph.RefreshDisplay();
  EXPECT_EQ(view.count, 1);
}

struct GraphExpansion : ::testing::Test {
  GraphExpansion() { graph.SampleRate = 44100.0; }
  void ExpectFrequencies(const std::vector<double>& expected) const {
    ASSERT_EQ(graph.Bands.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(graph.Bands[i].Filter.frequency, expected[i], 1e-9) << i;
    }
  }
  ZEqualizerGraph graph{4};
  ZEqualizerGraphBandPoint band;
};

TEST_F(GraphExpansion, HarmonicSeriesFallInGainAndStopAtTheTop) {
  band.Frequency = std::log10(8000.0);
  band.Gain = 6.0;
  band.HarmonicGainFactor = 1.0;
  band.HarmonicCount = 8;
  graph.ExpandBand(band, 1.0);
  ExpectFrequencies({8000.0, 16000.0});
  EXPECT_EQ(graph.Bands[1].Source, &band);

  // Integer series: f, 2f, 3f, 4f with Q growing 0.9Q + 2 per step.
  graph.Bands.clear();
  band.Frequency = std::log10(100.0);
  band.IntegerSeries = true;
  band.HarmonicCount = 3;
  band.ChannelEnabled[1] = false;
  graph.ExpandBand(band, 1.0);
  ExpectFrequencies({100.0, 200.0, 300.0, 400.0});
  double q = EqQOfPosition(band.Resonance);
  for (const ZEqualizerGraphBand& b : graph.Bands) {
    EXPECT_NEAR(b.Filter.q, q, 1e-12);
    EXPECT_FALSE(b.ChannelEnabled[1]);
    q = 0.9 * q + 2.0;
  }

  // Tiny gains: the second harmonic would fall below 0.001 dB. Counts above 16 are 16.
  graph.Bands.clear();
  band.Gain = 0.003;
  band.HarmonicGainFactor = 0.5;
  graph.ExpandBand(band, 1.0);
  ASSERT_EQ(graph.Bands.size(), 2u);
  EXPECT_NEAR(graph.Bands[1].Filter.gain, 0.0015, 1e-15);
  graph.Bands.clear();
  band.Gain = 6.0;
  band.HarmonicGainFactor = 1.0;
  band.IntegerSeries = false;
  band.Semitones = 0.5;
  band.HarmonicCount = 20;
  graph.ExpandBand(band, 1.0);
  EXPECT_EQ(graph.Bands.size(), 17u);
  // No harmonics: one section; a switched-off harmonic is skipped but its step still taken.
  graph.Bands.clear();
  band.HarmonicCount = 0;
  graph.ExpandBand(band, 1.0);
  EXPECT_EQ(graph.Bands.size(), 1u);
  graph.Bands.clear();
  band.Semitones = 12.0;
  band.HarmonicCount = 2;
  band.HarmonicEnabled[0] = false;
  graph.ExpandBand(band, 1.0);
  ExpectFrequencies({100.0, 400.0});
}

TEST_F(GraphExpansion, FrequenciesGainsAndCascadesFollowTheGraph) {
  struct Case {
    double hz, factor, built;
  } cases[] = {{10.0, 1.0, 20.0}, {30000.0, 1.0, 22049.0}, {1000.0, 1.5, 1500.0}};
  for (const Case& c : cases) {
    graph.Bands.clear();
    band.Frequency = std::log10(c.hz);
    graph.FrequencyFactor = c.factor;
    graph.ExpandBand(band, 1.0);
    ASSERT_EQ(graph.Bands.size(), 1u);
    EXPECT_NEAR(graph.Bands[0].Filter.frequency, c.built, 1e-9) << c.hz;
  }
  graph.FrequencyFactor = 1.0;
  graph.Bands.clear();
  graph.GainCurve = 0.5f;
  band.Gain = 6.0;
  graph.ExpandBand(band, 2.0);
  EXPECT_NEAR(graph.Bands[0].Filter.gain, 2.0 * 3.046875, 1e-12);

  // A cascade of order 2: three identical sections.
  graph.Bands.clear();
  band.Type = ZFilter::LowPass;
  band.Order = 2;
  graph.ExpandBand(band, 1.0);
  ASSERT_EQ(graph.Bands.size(), 3u);
  EXPECT_EQ(graph.Bands[2].Filter.type, ZFilter::LowPass);
  // Orders and counts from outside stay within the band's 17 positions.
  graph.Bands.clear();
  band.Order = 2147483647;
  graph.ExpandBand(band, 1.0);
  EXPECT_EQ(graph.Bands.size(), 17u);
  graph.Bands.clear();
  band.Type = ZFilter::Peak;
  band.HarmonicCount = -3;
  graph.ExpandBand(band, 1.0);
  EXPECT_EQ(graph.Bands.size(), 1u);
}

TEST_F(GraphExpansion, ListeningPlaysWhatTheBandContributes) {
  graph.AutoListenEnabled = true;
  graph.ActiveBand = 0;
  band.Type = ZFilter::LowPass;
  band.Order = 1;
  graph.ExpandBand(band, 1.0);
  ASSERT_EQ(graph.Bands.size(), 2u);
  EXPECT_EQ(graph.Bands[0].Filter.type, ZFilter::HighPass);

  // A bell's contribution H - 1 peaks at its linear gain.
  graph.Bands.clear();
  band.Type = ZFilter::Peak;
  band.Gain = 6.0;
  band.HarmonicCount = 4;
  graph.ExpandBand(band, 1.0);
  ASSERT_EQ(graph.Bands.size(), 1u);
  const ZFilter& s = graph.Bands[0].Filter;
  const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * s.frequency / 44100.0);
  const double level =
      20.0 *
      std::log10(std::abs((s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 - s.fb1 * z - s.fb2 * z * z)));
  EXPECT_NEAR(level, 6.0, 1e-6);
}

}  // namespace
