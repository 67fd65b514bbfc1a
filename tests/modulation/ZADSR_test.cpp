#include "modulation/ZADSR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZSharedRandom.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/core/ZBlockWhileHeld.h"
#include "tests/values/ZStoreContexts.h"

namespace {

constexpr double kADSRRate = 48000.0;

// An ADSR at 48 kHz with its settings applied and rendered.
struct ADSRFixture {
  explicit ADSRFixture(void (*edit)(ZADSR&) = nullptr) {
    adsr.SetSampleRate(kADSRRate);
    if (edit != nullptr) edit(adsr);
    adsr.ApplySettings();
    adsr.Render();
    voice.Reserve(16);
  }
  ZADSR adsr;
  ZADSR::Voice voice;
};

TEST(ZADSRShape, DefaultsGiveTheStageBoundariesAndPoints) {
  ADSRFixture f;
  const ZADSR::Shape& s = f.adsr.RenderState;
  EXPECT_EQ(s.DelayEnd, 0);
  EXPECT_EQ(s.AttackEnd, 480);
  EXPECT_EQ(s.HoldEnd, 480);
  EXPECT_EQ(s.DecayEnd, 960);
  EXPECT_EQ(s.SustainPoint, 3360);
  EXPECT_EQ(s.ReleaseEnd, 5760);
  EXPECT_DOUBLE_EQ(s.ReleaseIncrement, 1.0);  // no tremolo: the tempo update sets 1
  const ZEnvelope& e = f.adsr.GetRenderedEnvelope();
  const double points[][2] = {{0, 0}, {480, 1}, {960, 0.5}, {3360 - 1e-10, 0.5}, {5760, 0}};
  ASSERT_EQ(e.GetPointCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(e.GetPoint(i).x, points[i][0]) << i;
    EXPECT_DOUBLE_EQ(e.GetPoint(i).y, points[i][1]) << i;
    EXPECT_EQ(e.GetPoint(i).type, ZControlPoint::kMode2);
    EXPECT_EQ(e.GetPoint(i).flags, ZControlPoint::kIntegralCurvature);
  }
  EXPECT_EQ(e.MaxX, 5760);
}

TEST(ZADSRShape, LevelsAndTimesDecideWhichPointsExist) {
  // Sustain and hold level 1: no decay-end point.
  ADSRFixture flat([](ZADSR& a) { a.ParameterSettings[ZADSR::kSustain] = 1.0; });
  EXPECT_EQ(flat.adsr.GetRenderedEnvelope().GetPointCount(), 4);
  // Sustain 0: the release falls from 0.5 right after the plateau.
  ADSRFixture silent([](ZADSR& a) { a.ParameterSettings[ZADSR::kSustain] = 0.0; });
  const ZEnvelope& e = silent.adsr.GetRenderedEnvelope();
  ASSERT_EQ(e.GetPointCount(), 6);
  EXPECT_EQ(e.GetPoint(4).x, 3360);
  EXPECT_EQ(e.GetPoint(4).y, 0.5);
  // A short hold after a long attack lasts a thousandth of the attack.
  ADSRFixture hold([](ZADSR& a) {
    a.ParameterSettings[ZADSR::kHold] = 0.001;
    a.ParameterSettings[ZADSR::kAttack] = 10.0;
  });
  EXPECT_DOUBLE_EQ(hold.adsr.RenderState.HoldEnd - hold.adsr.RenderState.AttackEnd, 480);
  // Every time 0: the decay still ends after one sample.
  ADSRFixture zero([](ZADSR& a) {
    for (int32_t k : {ZADSR::kAttack, ZADSR::kDecay, ZADSR::kRelease}) a.ParameterSettings[k] = 0;
  });
  EXPECT_EQ(zero.adsr.RenderState.DecayEnd, 1);
  // A delay adds a point at its end.
  ADSRFixture delayed([](ZADSR& a) { a.ParameterSettings[ZADSR::kDelay] = 0.001; });
  EXPECT_EQ(delayed.adsr.GetRenderedEnvelope().GetPoint(1).x, 48);
  EXPECT_EQ(delayed.adsr.RenderState.AttackEnd, 528);
}

TEST(ZADSRShape, StageTimesQuantiseToTheTempo) {
  const struct {
    int32_t mode;
    double seconds;
    double expected;
  } cases[] = {
      {1, 0.3, 0.5},     {1, 0.2, 0.25},     {1, 0.7, 1.0},       {1, 0.05, 0.0625},
      {3, 0.3, 1.0 / 3}, {3, 0.1, 1.0 / 6},  {3, 0.05, 1.0 / 12}, {3, 0.4, 0.5},
      {5, 0.2, 0.25},    {5, 0.126, 0.25},   {5, 0.125, 0.125},   {0, 0.3, 0.3},
      {2, 0.5, 2.0 / 3}, {4, 0.15, 1.0 / 6}, {7, 0.3, 0.5},       {9, 0.3, 0.5},
      {6, 0.3, 0.5},     {1, 0.0, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ZADSR::Quantize(c.seconds, c.mode, 120.0), c.expected, 1e-12)
        << c.mode << " " << c.seconds;
  // A tempo that is not a positive number rounds as at 120 instead of looping for ever.
  for (double tempo : {0.0, -60.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
    EXPECT_DOUBLE_EQ(ZADSR::Quantize(0.3, 1, tempo), 0.5) << tempo;
}

TEST(ZADSRShape, TremoloRatesFollowTheSyncList) {
  ADSRFixture f([](ZADSR& a) { a.ParameterSettings[ZADSR::kTremolo] = 0.5; });
  ZADSR& a = f.adsr;
  EXPECT_DOUBLE_EQ(a.RenderState.TremoloIncrement, 6.0 / kADSRRate);
  EXPECT_DOUBLE_EQ(a.RenderState.TremoloDepth, 0.5);
  a.TremoloTempoSync = 15;  // "1/4"
  a.UpdateTempo(a.RenderState, 120.0);
  EXPECT_DOUBLE_EQ(a.RenderState.TremoloIncrement, 1.0 / 24000);
  a.TremoloTempoSync = 16;  // "1/4 T"
  a.UpdateTempo(a.RenderState, 120.0);
  EXPECT_DOUBLE_EQ(a.RenderState.TremoloIncrement * kADSRRate, 3.0);
  a.TremoloBySustain = true;
  a.TremoloRandomPhase = true;
  a.UpdateTempo(a.RenderState, 120.0);
  EXPECT_DOUBLE_EQ(a.RenderState.TremoloDepth, 0.25);
  EXPECT_DOUBLE_EQ(a.RenderState.FadeInIncrement, 1.0 / (0.02 * kADSRRate));
}

TEST(ZADSRShape, ATempoChangeRerendersOnlyUnderStageSync) {
  ADSRFixture f([](ZADSR& a) { a.ADSRTempoSync = 1; });
  EXPECT_EQ(f.adsr.RenderState.AttackEnd, 0.015625 * kADSRRate);
  f.adsr.UpdateTempo(f.adsr.RenderState, 60.0);
  EXPECT_EQ(f.adsr.RenderState.AttackEnd, 0.015625 * kADSRRate);  // 1 s beat, still 2^-6
  f.adsr.ParameterSettings[ZADSR::kAttack] = 0.3;
  f.adsr.ApplySettings();
  f.adsr.UpdateTempo(f.adsr.RenderState, 60.0 + 1e-11);  // below the threshold
  EXPECT_EQ(f.adsr.RenderState.AttackEnd, 0.015625 * kADSRRate);
  f.adsr.UpdateTempo(f.adsr.RenderState, 120.0);
  EXPECT_EQ(f.adsr.RenderState.AttackEnd, 0.5 * kADSRRate);
}

TEST(ZADSRShape, TheCustomShapeJoinsTheDrawnAttackAndRelease) {
  ADSRFixture f([](ZADSR& a) { a.CustomShape = true; });
  const ZADSR::Shape& s = f.adsr.RenderState;
  EXPECT_EQ(s.AttackEnd, 480);
  EXPECT_EQ(s.DecayEnd, 480);
  EXPECT_EQ(s.SustainPoint, 480 + 2400);
  EXPECT_EQ(s.ReleaseEnd, 480 + 2400 + 2400);
  // Attack: up to 1 at 240, down to 0.5 at 480; the release starts at that 0.5.
  ADSRFixture& g = f;
  EXPECT_NEAR(g.adsr.RenderState.Curve.Evaluate(240), 1.0, 1e-12);
  EXPECT_NEAR(g.adsr.RenderState.Curve.Evaluate(480), 0.5, 1e-12);
  EXPECT_NEAR(g.adsr.RenderState.Curve.Evaluate(2880), 0.5, 1e-12);
  EXPECT_NEAR(g.adsr.RenderState.Curve.Evaluate(2880 + 1200), 0.25, 1e-12);
  EXPECT_NEAR(g.adsr.RenderState.Curve.Evaluate(5280), 0.0, 1e-12);
}

TEST(ZADSRShape, RandomizeTremoloSwitchesItOffTwiceInThree) {
  int32_t kept = 0;
  ZSharedRandom::Seed(12345);
  for (int32_t i = 0; i < 300; ++i) {
    ADSRFixture f([](ZADSR& a) { a.ParameterSettings[ZADSR::kTremolo] = 0.5; });
    const uint64_t next = ZSharedRandom::Next(ZSharedRandom::GetState());
    f.adsr.RandomizeTremolo();
    const bool third = static_cast<uint32_t>(next >> 16) % 3 == 0;
    EXPECT_EQ(f.adsr.RenderState.TremoloActive, third);
    EXPECT_EQ(f.adsr.ParameterSettings[ZADSR::kTremolo].load(), third ? 0.5 : 0.0);
    kept += third ? 1 : 0;
  }
  EXPECT_GT(kept, 60);
  EXPECT_LT(kept, 140);
}

// --- Voices ---

std::vector<double> ADSRPlay(ZADSR& adsr, ZADSR::Voice& voice, int32_t steps) {
  std::vector<double> out;
  for (int32_t i = 0; i < steps; ++i) out.push_back(adsr.Step(voice, 1.0));
  return out;
}

TEST(ZADSRVoice, ANoteWaitsForItsOffsetThenPlaysTheStages) {
  ADSRFixture f;
  f.adsr.NoteOn(f.voice, 10);
  const std::vector<double> out = ADSRPlay(f.adsr, f.voice, 10 + 3000);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 0.0);
  for (int32_t k = 0; k <= 480; k += 40)
    EXPECT_NEAR(out[static_cast<size_t>(10 + k)], k / 480.0, 1e-12) << k;
  EXPECT_NEAR(out[10 + 720], 0.75, 1e-12);
  EXPECT_NEAR(out[10 + 960], 0.5, 1e-12);
  EXPECT_NEAR(out.back(), 0.5, 1e-12);
  EXPECT_EQ(f.voice.Position, 960);  // parked at the decay end
}

TEST(ZADSRVoice, ReleasesScaleFromTheLevelReached) {
  const struct {
    bool immediate;
    double sustain;
    int32_t offAt;      // step at which the note-off arrives (offset 0)
    double fromLevel;   // level the release starts from
    int32_t releaseAt;  // first released step
  } cases[] = {
      {true, 0.5, 144, 0.3, 145},   // during the attack
      {false, 0.5, 100, 0.5, 961},  // waits for the decay end: countdown 860
      {true, 0.0, 864, 0.2, 865},   // sustain 0: the curve at the sustain point is 0.5
  };
  for (const auto& c : cases) {
    ADSRFixture f;
    f.adsr.ImmediateRelease = c.immediate;
    f.adsr.ParameterSettings[ZADSR::kSustain] = c.sustain;
    f.adsr.ApplySettings();
    f.adsr.Render();
    f.adsr.NoteOn(f.voice, 0);
    ADSRPlay(f.adsr, f.voice, c.offAt);
    f.adsr.NoteOff(f.voice, 0);
    if (!c.immediate) {
      EXPECT_DOUBLE_EQ(f.voice.Countdown, 860);
    }
    const std::vector<double> out = ADSRPlay(f.adsr, f.voice, c.releaseAt - c.offAt + 2400 + 2);
    const size_t first = static_cast<size_t>(c.releaseAt - c.offAt);
    EXPECT_NEAR(out[first], c.fromLevel, 1e-9) << c.offAt;
    EXPECT_NEAR(out[first + 1200], c.fromLevel / 2, 1e-9) << c.offAt;
    EXPECT_NEAR(out[first + 2400], 0.0, 1e-9) << c.offAt;
    EXPECT_TRUE(f.voice.Released);
  }
}

TEST(ZADSRVoice, RetriggersContinueRestartOrRiseFromTheLevel) {
  const struct {
    const char* what;
    void (*edit)(ZADSR&);
    int32_t held;      // steps before the retrigger
    int32_t released;  // steps after a note-off, -1 for none
    double offset;
    double position;  // where the retrigger puts the voice
  } cases[] = {
      // Legato from the sustain: half way up a straight attack.
      {"sustain", nullptr, 2000, -1, 5, 240},
      // During the attack the note goes on where it is.
      {"attack", nullptr, 100, -1, 30, 100},
      // With a delay every note-on restarts, even in the release.
      {"delay", [](ZADSR& a) { a.ParameterSettings[ZADSR::kDelay] = 0.001; }, 2000, 100, 7, -7},
  };
  for (const auto& c : cases) {
    ADSRFixture f(c.edit);
    f.adsr.NoteOn(f.voice, 0);
    ADSRPlay(f.adsr, f.voice, c.held);
    if (c.released >= 0) {
      f.adsr.NoteOff(f.voice, 0);
      ADSRPlay(f.adsr, f.voice, c.released);
    }
    f.adsr.NoteOn(f.voice, c.offset);
    EXPECT_DOUBLE_EQ(f.voice.Position, c.position) << c.what;
  }
  // A curved attack finds the level by bisection.
  ADSRFixture curved([](ZADSR& a) { a.ParameterSettings[ZADSR::kAttackShape] = 0.6; });
  curved.adsr.NoteOn(curved.voice, 0);
  ADSRPlay(curved.adsr, curved.voice, 2000);
  curved.adsr.NoteOn(curved.voice, 0);
  EXPECT_NEAR(curved.adsr.Step(curved.voice, 0), 0.5, 1e-5);
  EXPECT_GT(curved.voice.Position, 0);
  EXPECT_LT(curved.voice.Position, 480);
}

TEST(ZADSRVoice, IdleVoicesAndEmptySteps) {
  ADSRFixture f;
  EXPECT_EQ(f.adsr.Step(f.voice, 1), 0.0);
  f.adsr.NoteOff(f.voice, 0);
  EXPECT_TRUE(f.voice.Finished);
  f.adsr.NoteOn(f.voice, 3);
  EXPECT_DOUBLE_EQ(f.voice.Position, -3);
  EXPECT_FALSE(f.voice.Finished);
  ADSRPlay(f.adsr, f.voice, 200);
  const double position = f.voice.Position;
  const double phase = f.voice.TremoloPhase;
  f.adsr.Step(f.voice, 0);
  EXPECT_EQ(f.voice.Position, position);
  EXPECT_EQ(f.voice.TremoloPhase, phase);
}

TEST(ZADSRVoice, TheTremoloSwingsInTheSustain) {
  ADSRFixture f([](ZADSR& a) {
    a.ParameterSettings[ZADSR::kTremolo] = 0.5;
    a.ParameterSettings[ZADSR::kSustain] = 1.0;
  });
  f.adsr.GetTremoloShape().Update();
  float low = 1e9f;
  float high = -1e9f;
  {
    const ZSignalTableView table = f.adsr.GetTremoloShape().ReadTable();
    for (int32_t i = 0; i < ZSignalGenerator::kTableSize; ++i) {
      low = std::min(low, table.Points()[i]);
      high = std::max(high, table.Points()[i]);
    }
  }
  f.adsr.NoteOn(f.voice, 0);
  ADSRPlay(f.adsr, f.voice, 960);
  const std::vector<double> out = ADSRPlay(f.adsr, f.voice, 48000);
  double lowest = 2;
  double highest = -2;
  int32_t upCrossings = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    lowest = std::min(lowest, out[i]);
    highest = std::max(highest, out[i]);
    if (i > 0 && out[i - 1] < 1 - 0.25 * (high + low) && out[i] >= 1 - 0.25 * (high + low))
      ++upCrossings;
  }
  EXPECT_NEAR(lowest, std::max(1 - 0.5 * high, 0.0), 1e-3);
  EXPECT_NEAR(highest, 1 - 0.5 * low, 1e-3);
  EXPECT_GE(lowest, 0.0);
  EXPECT_NEAR(upCrossings, 6, 1);
}

TEST(ZADSRVoice, ARandomPhaseDiffersPerNoteAndFadesIn) {
  ADSRFixture f([](ZADSR& a) {
    a.ParameterSettings[ZADSR::kTremolo] = 0.5;
    a.TremoloRandomPhase = true;
  });
  f.adsr.NoteOn(f.voice, 0);
  const double first = f.voice.TremoloPhase;
  f.adsr.NoteOn(f.voice, 0);
  EXPECT_NE(f.voice.TremoloPhase, first);
  EXPECT_DOUBLE_EQ(f.voice.FadeInIncrement, 1.0 / 960);
  EXPECT_EQ(f.voice.FadeLevel, 0.0);
}

// --- Settings document ---

TEST(ZADSRStore, DefaultsAreNotWritten) {
  ZADSR adsr;
  adsr.ParameterSettings[ZADSR::kAttack] = 0.010000000001;
  ZXMLItem item(ZString("MIDIEnvelope"));
  adsr.Store(Storing(item));
  EXPECT_EQ(item.Attributes().Count(), 0);
  // Only the tremolo shape, when its generator wrote anything.
  for (const ZXMLItem* sub = item.FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
    EXPECT_EQ(sub->GetName(), ZString("TremoloShape"));
}

TEST(ZADSRStore, SwitchesShapesAndSyncNamesRoundTrip) {
  ZADSR adsr;
  adsr.SetSampleRate(kADSRRate);
  adsr.ImmediateRelease = false;
  adsr.TremoloInReleaseStage = true;
  adsr.TremoloTempoSync = 15;
  adsr.ADSRTempoSync = 3;
  adsr.ParameterSettings[ZADSR::kDecay] = 0.25;
  adsr.ParameterSettings[ZADSR::kTremolo] = 0.4;
  ZXMLItem item(ZString("MIDIEnvelope"));
  adsr.Store(Storing(item));
  EXPECT_TRUE(Has(item, "ImmediateRelease"));
  EXPECT_EQ(item.GetAttribute().GetInt(), 0);
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("TempoSync"), ZString()), ZString("1/4"));
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("ADSRTempoSync"), ZString()),
            ZString("Straight & Triplets (8)"));
  EXPECT_EQ(adsr.EffectiveSettings[ZADSR::kDecay].load(), 0.25);

  ZADSR loaded;
  loaded.SetSampleRate(kADSRRate);
  loaded.Store(LoadingPlain(item));
  EXPECT_FALSE(loaded.ImmediateRelease);
  EXPECT_TRUE(loaded.TremoloInReleaseStage);
  EXPECT_EQ(loaded.TremoloTempoSync, 15);
  EXPECT_EQ(loaded.ADSRTempoSync, 3);
  EXPECT_TRUE(loaded.ParameterSettings == adsr.ParameterSettings);
  EXPECT_TRUE(loaded.EffectiveSettings == adsr.ParameterSettings);
  EXPECT_TRUE(loaded.Dirty.load());
  EXPECT_GT(loaded.RenderState.DecayEnd, 0);  // rendered

  ZXMLItem again(ZString("MIDIEnvelope"));
  loaded.Store(Storing(again));
  EXPECT_EQ(again.Attributes().Count(), item.Attributes().Count());

  // Without the keys the switches and names come back to their defaults; unknown names are "Off".
  ZXMLItem bare(ZString("MIDIEnvelope"));
  bare.SetAttribute(ZXMLKey("ADSRTempoSync"), ZVariant(ZString("Swing")));
  bare.SetAttribute(ZXMLKey("TempoSync"), ZVariant(ZString("")));
  loaded.Store(LoadingPlain(bare));
  EXPECT_TRUE(loaded.ImmediateRelease);
  EXPECT_EQ(loaded.ADSRTempoSync, 0);
  EXPECT_EQ(loaded.TremoloTempoSync, 0);
  EXPECT_EQ(bare.Attributes().Count(), 2);
  EXPECT_EQ(bare.SubItemCount(), 0);
}

TEST(ZADSRStore, TheCustomShapeReplacesTheStageSettings) {
  ZADSR adsr;
  adsr.CustomShape = true;
  adsr.ParameterSettings[ZADSR::kSustain] = 0.25;
  adsr.CustomAttack.SetLine(0.0, 0.8);
  ZXMLItem item(ZString("MIDIEnvelope"));
  adsr.Store(Storing(item));
  EXPECT_TRUE(Has(item, "CustomShape"));
  EXPECT_FALSE(Has(item, "Sustain"));
  EXPECT_NE(item.FindSubItem(ZString("EnvelopeAttack")), nullptr);
  EXPECT_NE(item.FindSubItem(ZString("EnvelopeRelease")), nullptr);

  ZADSR loaded;
  loaded.ParameterSettings[ZADSR::kSustain] = 0.75;
  loaded.Store(LoadingPlain(item));
  EXPECT_TRUE(loaded.CustomShape);
  EXPECT_EQ(loaded.ParameterSettings[ZADSR::kSustain].load(), 0.75);  // kept
  ASSERT_EQ(loaded.CustomAttack.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(loaded.CustomAttack.GetPoint(1).y, 0.8);

  // A document without the custom shape restores the construction shapes.
  ZXMLItem plain(ZString("MIDIEnvelope"));
  loaded.Store(LoadingPlain(plain));
  EXPECT_FALSE(loaded.CustomShape);
  ASSERT_EQ(loaded.CustomAttack.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(loaded.CustomAttack.GetPoint(1).x, 0.5);
  EXPECT_DOUBLE_EQ(loaded.CustomAttack.GetPoint(1).y, 1.0);
  EXPECT_DOUBLE_EQ(loaded.CustomAttack.GetPoint(2).y, 0.5);
  EXPECT_EQ(loaded.ParameterSettings[ZADSR::kSustain].load(), 0.5);
}

// A drawn attack of count points rising from 0 to 1.
void ADSRDrawAttack(ZADSR& adsr, int32_t count) {
  adsr.CustomAttack.RemoveAllPoints();
  for (int32_t k = 0; k < count; ++k)
    adsr.CustomAttack.AddPoint(k / (count - 1.0), k / (count - 1.0), ZControlPoint::kMode2, 0.0);
}

TEST(ZADSRRender, BlocksRenderAnyShapeTheSettingsAllowWithoutAllocating) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZADSR adsr;
  ZADSR::Voice voice;
  adsr.SetSampleRate(kADSRRate);
  adsr.ServeVoice(&voice);
  ADSRDrawAttack(adsr, 12);
  // The fewest points: a sustain at full level.
  adsr.ParameterSettings[ZADSR::kSustain] = 1.0;
  adsr.ApplySettings();
  ASSERT_TRUE(adsr.Render());
  ASSERT_EQ(adsr.GetRenderedEnvelope().GetPointCount(), 4);
  EXPECT_EQ(adsr.GetReservedPoints(), 14);

  const struct {
    const char* name;
    void (*edit)(ZADSR&);
    int32_t points;
  } cases[] = {
      {"every standard stage",
       [](ZADSR& a) {
         a.ParameterSettings[ZADSR::kDelay] = 0.01;
         a.ParameterSettings[ZADSR::kHold] = 0.01;
         a.ParameterSettings[ZADSR::kSustain] = 0.0;
       },
       8},
      {"custom", [](ZADSR& a) { a.CustomShape = true; }, 14},
      {"standard again", [](ZADSR& a) { a.CustomShape = false; }, 8},
  };
  for (const auto& c : cases) {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    c.edit(adsr);
    adsr.ApplySettings();
    EXPECT_TRUE(adsr.Render()) << c.name;
    adsr.NoteOn(voice, 0.0);
    adsr.Step(voice, 64.0);
    EXPECT_EQ(counter.Count(), 0) << c.name;
    EXPECT_EQ(adsr.GetRenderedEnvelope().GetPointCount(), c.points) << c.name;
  }

  // A drawn shape that outgrew the reservation waits for a render off the audio thread.
  adsr.CustomShape = true;
  ADSRDrawAttack(adsr, 20);
  {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    EXPECT_FALSE(adsr.Render());
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_TRUE(adsr.Dirty.load());
  EXPECT_EQ(adsr.GetRenderedEnvelope().GetPointCount(), 8);
  EXPECT_TRUE(adsr.Render());
  EXPECT_EQ(adsr.GetRenderedEnvelope().GetPointCount(), 22);
  EXPECT_NEAR(adsr.RenderState.Curve.Evaluate(adsr.RenderState.AttackEnd * 0.5), 0.5, 1e-12);
}

TEST(ZADSRRenderThreads, ABusyLockKeepsTheLastRenderForTheBlock) {
  SetGlobalEventLockEnabled(true);
  ZCriticalSection lock;
  ZADSR adsr;
  adsr.SetSampleRate(kADSRRate);
  adsr.SetLock(&lock);
  adsr.ApplySettings();
  ASSERT_TRUE(adsr.Render());
  adsr.ParameterSettings[ZADSR::kAttack] = 0.02;
  adsr.ApplySettings();
  adsr.Dirty.store(true);
  bool rendered = true;
  const auto block = [&] {
    if (adsr.Dirty.exchange(false)) rendered = adsr.Render();
  };
  EXPECT_TRUE(RunBlockWhileHeld(lock, block));
  EXPECT_FALSE(rendered);
  EXPECT_EQ(adsr.RenderState.AttackEnd, 480);
  EXPECT_TRUE(adsr.Dirty.load());

  std::thread next([&] {
    const ZAudioThreadScope scope;
    block();
  });
  next.join();
  EXPECT_TRUE(rendered);
  EXPECT_EQ(adsr.RenderState.AttackEnd, 960);
  SetGlobalEventLockEnabled(false);
}

}  // namespace
