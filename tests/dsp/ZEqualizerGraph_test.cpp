// The equaliser graph's stored keys and its channel processing in series and in parallel.

#include "dsp/eq/ZEqualizerGraph.h"

#include <gtest/gtest.h>

#include <vector>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZValue.h"
#include "tests/dsp/DspTestSignals.h"
#include "tests/plugin/ZStoreContexts.h"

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
  graph.ProcessChannel(0, state, y.data(), y.data(), 700);  // three copies averaged
  for (int i = 0; i < 700; ++i) ASSERT_NEAR(y[i], x[i], 1e-6f);

  graph.ParallelMode = 2;
  graph.Bands[1].ChannelEnabled[0] = true;
  ZEqualizerGraphChannel fresh;
  graph.ProcessChannel(0, fresh, x.data(), y.data(), 700);
  const std::vector<float> band = Filtered(graph.Bands[1].Filter, x);
  for (int i = 0; i < 700; ++i) ASSERT_NEAR(y[i], 2 * x[i] + band[i], 1e-5f) << i;
}

}  // namespace
