// The detector settings' stored form, with its defaults for missing keys.

#include "dsp/dynamics/ZDetectorSettings.h"

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/values/ZStoreContexts.h"
#include "values/ZValue.h"

namespace {


TEST(ZDetectorSettings, DefaultsWriteOnlyTrueHoldAndLoadBackWhole) {
  ZDetectorSettings s;
  s.SampleRate = 44100.0;
  s.Attack = 5.0;
  s.SetDefaults();
  EXPECT_EQ(s.SampleRate, 44100.0);
  EXPECT_EQ(s.Attack, 0.001);
  ZXMLItem item(ZString("Detector"));
  s.Attack = 0.0010000000001;  // closer than 1e-10 to the default
  s.Store(Storing(item));
  ASSERT_EQ(item.Attributes().Count(), 1);
  ASSERT_TRUE(item.HasAttribute(ZXMLKey("TrueHold")));
  EXPECT_EQ(item.GetAttribute().GetInt(), 1);

  ZDetectorSettings loaded;
  loaded.TrueHold = false;
  loaded.Attack = 9.0;
  loaded.Store(LoadingPlain(item));
  EXPECT_TRUE(loaded.TrueHold);
  EXPECT_EQ(loaded.Attack, 0.001);
  ZXMLItem empty(ZString("Detector"));
  loaded.Store(LoadingPlain(empty));
  EXPECT_FALSE(loaded.TrueHold);  // documents without the key meant the decaying hold
  EXPECT_TRUE(loaded.TrueRMS);
}

TEST(ZDetectorSettings, EveryFieldRoundTripsAndModesLoadByNameIgnoringCase) {
  ZDetectorSettings s;
  s.Attack = 0.02, s.Release = 0.3, s.ReleaseMin = 0.01, s.AutoReleaseSpeed = 0.7;
  s.Threshold = 0.6, s.RMSLength = 0.005, s.PeakHold = 0.002;
  s.TrueRMS = false, s.TrueHold = false, s.LimitLevel = true;
  s.ReleaseTimeMode = kReleaseAutomaticFast, s.AttackMode = kShapeCustomLog,
  s.ReleaseMode = kShapeSlowest;
  ZXMLItem item(ZString("Detector"));
  s.Store(Storing(item));
  ASSERT_TRUE(item.HasAttribute(ZXMLKey("AttackMode")));
  EXPECT_EQ(item.GetAttribute().ToString(), ZString("Custom (logarithmic)"));
  ZDetectorSettings loaded;
  loaded.Store(LoadingPlain(item));
  EXPECT_EQ(loaded.Attack, 0.02);
  EXPECT_EQ(loaded.AutoReleaseSpeed, 0.7);
  EXPECT_EQ(loaded.PeakHold, 0.002);
  EXPECT_FALSE(loaded.TrueRMS);
  EXPECT_FALSE(loaded.TrueHold);
  EXPECT_TRUE(loaded.LimitLevel);
  EXPECT_EQ(loaded.ReleaseTimeMode, kReleaseAutomaticFast);
  EXPECT_EQ(loaded.AttackMode, kShapeCustomLog);
  EXPECT_EQ(loaded.ReleaseMode, kShapeSlowest);

  struct Case {
    const char* key;
    const char* text;
    int32_t ZDetectorSettings::*field;
    int32_t expected;
  } cases[] = {
      {"AttackMode", "EXTREME", &ZDetectorSettings::AttackMode, kShapeExtreme},
      {"AttackMode", "Quick", &ZDetectorSettings::AttackMode, kShapeFast},
      {"ReleaseMode", "", &ZDetectorSettings::ReleaseMode, kShapeFast},
      {"ReleaseTimeMode", "linear 2", &ZDetectorSettings::ReleaseTimeMode, kReleaseLinear2},
      {"ReleaseTimeMode", "Tape", &ZDetectorSettings::ReleaseTimeMode, kReleaseManual},
  };
  for (const Case& c : cases) {
    ZXMLItem doc(ZString("Detector"));
    doc.SetAttribute(ZXMLKey(c.key), ZVariant(ZString::FromCString(c.text)));
    ZDetectorSettings d;
    d.AttackMode = d.ReleaseMode = d.ReleaseTimeMode = 1;
    d.Store(LoadingPlain(doc));
    EXPECT_EQ(d.*c.field, c.expected) << c.key << " " << c.text;
  }
}

}  // namespace
