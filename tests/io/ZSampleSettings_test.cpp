#include "io/audio/ZSampleSettings.h"

#include <gtest/gtest.h>

namespace {

// The program folder is /opt on this system, so the samples lie in /Samples.
TEST(ZSampleSettings, TheSampleRootStartsBesideTheProgramFolder) {
  EXPECT_EQ(ZSampleSettings::DefaultSampleRoot().ToUtf8(), "/Samples");
  ZString& root = ZSampleSettings::SampleRoot();
  EXPECT_EQ(root, ZSampleSettings::DefaultSampleRoot());
  root = ZString("/srv/samples");
  EXPECT_EQ(ZSampleSettings::SampleRoot(), ZString("/srv/samples"));
  root = ZSampleSettings::DefaultSampleRoot();
}

}  // namespace
