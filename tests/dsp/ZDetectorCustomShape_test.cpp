// Custom detector shapes: stored and loaded whole, segment types and curvatures included, and
// rendered by the detector as the formulas of their segments say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "core/ZMemoryStream.h"
#include "dsp/dynamics/ZDynamicsDetector.h"
#include "io/ZXMLItem.h"
#include "tests/core/ZAllocationCounter.h"
#include "values/ZValue.h"

namespace {

// The segment formulas of the envelope model, from (x0, y0) to (x1, y1), written out on their
// own. "Mode 2": a quartic pulled toward the end (c > 0) or the start (c < 0).
double ModeTwo(double x, double x0, double y0, double x1, double y1, double c) {
  const double t = (x - x0) / (x1 - x0);
  const double bend = c > 0.0 ? c * (std::pow(t, 4) - t) : c * (std::pow(1.0 - t, 4) - (1.0 - t));
  return y0 + (y1 - y0) * (t + bend);
}

// "Sines": N - 0.5 cycles from the start level to the end level, N = max(floor(64 c² + 0.5), 1).
double Sines(double x, double x0, double y0, double x1, double y1, double c) {
  const double n = std::max(std::floor(64.0 * c * c + 0.5), 1.0);
  const double w = (2.0 * std::numbers::pi * n - std::numbers::pi) / (x1 - x0);
  const double amp = (c < 0.0 ? y0 - y1 : y1 - y0) * 0.5;
  return (y0 + y1) * 0.5 + amp * std::sin((x - x0) * w - std::numbers::pi / 2.0);
}

// The shape the tests store: a "Mode 2" segment with curvature 0.8 to (0.5, 0.2), a "Sines"
// segment with curvature 0.3 (6 waves) to (1, 1.5), flat beyond.
double ShapeAt(double d) {
  if (d < 0.0) return 0.0;
  if (d < 0.5) return ModeTwo(d, 0.0, 0.0, 0.5, 0.2, 0.8);
  if (d < 1.0) return Sines(d, 0.5, 0.2, 1.0, 1.5, 0.3);
  return 1.5;
}

void DrawShape(ZEnvelope& shape) {
  shape.RemoveAllPoints();
  shape.AddPoint(0.0, 0.0, ZControlPoint::kMode2, 0.8);
  shape.AddPoint(0.5, 0.2, ZControlPoint::kSines, 0.3);
  shape.AddPoint(1.0, 1.5, ZControlPoint::kMode2, 0.0);
}

std::string Stored(ZDynamicsDetector& detector) {
  ZXMLItem item(ZString("CustomAttackShape"));
  detector.StoreShape(ZStoreContext{ZStoreContext::kStoring, &item}, true, 2);
  ZMemoryStream stream;
  item.SaveText(stream, false, true);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

void Load(ZDynamicsDetector& detector, const std::string& text) {
  ZMemoryStream stream;
  stream.Write(text.data(), static_cast<int64_t>(text.size()));
  stream.Seek(0, 0);
  ZXMLItem item;
  item.LoadText(stream);
  detector.StoreShape(ZStoreContext{0, &item}, true, 2);
}

TEST(ZDetectorCustomShape, StoresAndLoadsWholeAndByteIdentically) {
  ZDynamicsDetector drawn;
  DrawShape(drawn.AttackShape);
  const std::string text = Stored(drawn);
  for (const char* kept : {"c=\"0.8\"", "Type=\"Mode 2\"", "c=\"0.3\"", "Type=\"Sines\""})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << text;

  ZDynamicsDetector loaded;
  Load(loaded, text);
  ASSERT_EQ(loaded.AttackShape.GetPointCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    const ZControlPoint& a = drawn.AttackShape.GetPoint(i);
    const ZControlPoint& b = loaded.AttackShape.GetPoint(i);
    EXPECT_EQ(b.type, a.type) << i;
    EXPECT_EQ(b.curvature, a.curvature) << i;
    EXPECT_EQ(b.flags, a.flags) << i;
  }
  EXPECT_EQ(Stored(loaded), text);

  // A document written elsewhere keeps its types; a curvature beyond 1 reads as 1, as every
  // envelope reads it, and from then on the shape stores and loads as itself.
  ZDynamicsDetector foreign;
  Load(foreign,
       "<CustomAttackShape><Point c=\"0.8\" Type=\"Mode 2\"/>"
       "<Point x=\"0.5\" y=\"0.2\" c=\"3\" Type=\"Sines\"/></CustomAttackShape>");
  ASSERT_EQ(foreign.AttackShape.GetPointCount(), 2);
  EXPECT_EQ(foreign.AttackShape.GetPoint(0).type, ZControlPoint::kMode2);
  EXPECT_EQ(foreign.AttackShape.GetPoint(0).curvature, 0.8);
  EXPECT_EQ(foreign.AttackShape.GetPoint(1).type, ZControlPoint::kSines);
  EXPECT_EQ(foreign.AttackShape.GetPoint(1).curvature, 1.0);
  const std::string again = Stored(foreign);
  ZDynamicsDetector twice;
  Load(twice, again);
  EXPECT_EQ(Stored(twice), again);
}

TEST(ZDetectorCustomShape, RendersTheFormulasOfItsSegmentsInTheAttackStep) {
  ZDynamicsDetector detector;
  DrawShape(detector.AttackShape);
  ZDetectorSettings s;
  s.SetDefaults();
  s.SampleRate = 48000.0;
  s.AttackMode = kShapeCustom;
  detector.SetTimes(s);
  for (double d = -0.1; d <= 1.2; d += 0.0013)
    ASSERT_NEAR(detector.AttackShapeCurve.Evaluate(d), ShapeAt(d), 1e-12) << d;

  // From silence, one sample at level v moves the envelope by rate(v) v.
  const double c = detector.AttackCoefficient;
  for (const double v : {0.1, 0.3, 0.45, 0.6, 0.85}) {
    ZDetectorChannel channel;
    channel.Reset();
    detector.AttachChannel(channel);
    const double shape = ShapeAt(v);
    const double rate = std::min((shape * shape + 1e-10) * (1.0 - c), 1.0);
    EXPECT_NEAR(detector.ProcessSample(channel, v * v), rate * v, 1e-12) << v;
  }
}

// A load gives the shape's curve its room: the audio thread's SetTimes then renders a shape far
// larger than the default line without allocating.
TEST(ZDetectorCustomShape, ALoadedShapeRendersWithoutAllocating) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZDynamicsDetector source;
  source.AttackShape.RemoveAllPoints();
  for (int32_t i = 0; i < 40; ++i)
    source.AttackShape.AddPoint(i / 39.0, 0.5 + 0.5 * (i % 3), ZControlPoint::kSines, 0.25);
  ZDynamicsDetector detector;
  Load(detector, Stored(source));
  ZDetectorSettings s;
  s.SetDefaults();
  s.SampleRate = 48000.0;
  s.AttackMode = kShapeCustomLog;
  int64_t allocations = 0;
  {
    const ZAllocationCounter counter;
    detector.SetTimes(s);
    allocations = counter.Count();
  }
  EXPECT_EQ(allocations, 0);
  // Two flat ends and a segment between each pair of points.
  EXPECT_EQ(detector.AttackShapeCurve.GetSegmentCount(), 41);
}

}  // namespace
