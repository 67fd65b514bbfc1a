#include "modules/cabinet/ZCabinetResonatorBlock.h"

#include <string>

#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"

namespace {

constexpr const char* kBlockAlgorithms[5] = {"A", "B", "C", "D", "E"};
constexpr int32_t kBlockDefaultSeed = 12345678;
constexpr int32_t kBlockWidenerVersion = 141700;

// The texts of one role, in registration order.
struct BlockTexts {
  const char* header;
  const char* keyPrefix;
  const char* enable;
  const char* depth;
  const char* smoothing;
  const char* character;
  const char* algorithm;
  const char* seed;
  const char* advanced;
  const char* bassDecay;
  const char* trebleDecay;
  const char* bassFrequency;
  const char* trebleFrequency;
};

constexpr BlockTexts kResonatorTexts = {
    "Resonator ",
    "R",
    "<name>Resonator panel</name> contains controls of the resonator module, which produces some "
    "pseudo-random character and is a vital part of the cabinet generator. It follows the profile "
    "and based on the parameters and the seed produces changes in the tonal characteristics of "
    "the cabinet. By clicking <reference>Seed</reference> you can produce nearly infinite numbers "
    "of such cabinets. The plugin features multiple resonators, so that one can generate overall "
    "tonal characteristics and the other one resonances, for example.",
    "<name>Depth</name> controls how much the resonator changes the resulting spectrum. With 0% it "
    "has no effect at all.",
    "<name>Smoothing</name> smoothens the output of the resonator and basically controls 'what' "
    "the resonator produces. With low values the output is too 'edgy' and can be referred to as "
    "resonances. Conversely high values make the resonator output smoother and control the "
    "overall tonal characteristics.",
    "<name>Character</name> controls the way the smoothing is performed and highly affects the "
    "resulting tonal character.",
    "<name>Algorithm</name> defines which resonator algorithm is used. The plugin provides "
    "multiple algorithms for generating resonances each sounding very different. The actual "
    "functionality is pretty irrelevant, please use your ears and choose the algorithm you like "
    "the most.",
    "<name>Bass</name> controls the pseudorandom value, which changes the bass part of the "
    "resonator spectrum. Whenever you click the button, you get a new value and in a way a new "
    "cabinet. Your goal is simply to find one you like.",
    "<name>Advanced panel</name> contains some more advanced settings of the resonator.",
    "<name>Bass decay</name> controls how and the resonator behaves for the lowest frequencies. "
    "In nature these frequencies naturally resonate less. Plus they can be quite problematic, "
    "producing various reverberation-like sounds. So it is natural to stop them from resonating. "
    "However you can disable the decay by setting this to 0% for creative purposes.",
    "<name>Treble decay</name> controls how and the resonator behaves for the highest "
    "frequencies. In nature these frequencies naturally resonate less. Plus they can be quite "
    "problematic, producing various reverberation-like sounds. So it is natural to stop them from "
    "resonating. However you can disable the decay by setting this to 0% for creative purposes.",
    "<name>Bass frequency</name> controls the frequency below which the effect of the resonator "
    "goes down according to <reference>Bass decay</reference> parameter.",
    "<name>Treble frequency</name> controls the frequency above which the effect of the resonator "
    "goes down according to <reference>Treble decay</reference> parameter.",
};

constexpr BlockTexts kWidenerTexts = {
    "Widener ",
    "W",
    "<name>Widener panel</name> contains controls of the widener module, which produces some "
    "artificial stereo by changing phase of individual frequencies in left & right channels. Its "
    "effect may range from a subtle widening to a sort-of short reverberation for small smoothing "
    "values. By clicking <reference>Seed</reference> you can produce nearly infinite numbers of "
    "different widening characteristics.",
    "<name>Depth</name> controls how much the widener changes the resulting phase spectrum. With "
    "0% it has no effect at all.",
    "<name>Smoothing</name> smoothens the output of the widener and basically controls 'what' the "
    "widener produces. With low values the output is too 'complex' and produces a kind of short "
    "reverberation. High values make the widener output smoother and produce a widening targeting "
    "different spectrum areas. With very high values it may be hard to find seeds that would even "
    "split the spectrum and provide centered stereo field.",
    "<name>Character</name> controls the way the smoothing is performed and highly affects the "
    "resulting character.",
    "<name>Algorithm</name> defines which widener algorithm is used. The actual functionality is "
    "pretty irrelevant, please use your ears and choose the algorithm you like the most.",
    "<name>Seed</name> controls the pseudorandom value, which changes the widener "
    "characteristics. Whenever you click the button, you get a new value and in a way a new "
    "stereo field. Your goal is simply to find one you like.",
    "<name>Advanced panel</name> contains some more advanced settings of the widener.",
    "<name>Bass decay</name> controls how and the widener behaves for the lowest frequencies. This "
    "lets you limit the spectrum being widened.",
    "<name>Treble decay</name> controls how and the widener behaves for the highest frequencies. "
    "This lets you limit the spectrum being widened.",
    "<name>Bass frequency</name> controls the frequency below which the effect of the widener goes "
    "down according to <reference>Bass decay</reference> parameter.",
    "<name>Treble frequency</name> controls the frequency above which the effect of the widener "
    "goes down according to <reference>Treble decay</reference> parameter.",
};

constexpr const char* kResonatorStereoHelp =
    "<name>Stereo</name> switch makes the resonator produce stereo output instead of mono one. In "
    "the old days you would search for multiple cabinets that 'go with each other', one for left "
    "channel and the other for right. With this plugin you simply enable this button and the "
    "plugin will automatically create left & right channels that are usually compatible. As "
    "always if you don't like the character or stereo image, click the <reference>Seed</reference> "
    "button to get a new cabinet.";
constexpr const char* kResonatorMidsHelp =
    "<name>Mids</name> controls the pseudorandom value, which changes the mid part of the "
    "resonator spectrum. Whenever you click the button, you get a new value and in a way a new "
    "cabinet. Your goal is simply to find one you like.";
constexpr const char* kResonatorTrebleHelp =
    "<name>Treble</name> controls the pseudorandom value, which changes the treble part of the "
    "resonator spectrum. Whenever you click the button, you get a new value and in a way a new "
    "cabinet. Your goal is simply to find one you like.";
constexpr const char* kResonatorBassCrossHelp =
    "<name>Bass cross</name> controls the frequency below which the effect of the resonator is "
    "defined by the seed <reference>Bass</reference>.";
constexpr const char* kResonatorTrebleCrossHelp =
    "<name>Treble cross</name> controls the frequency above which the effect of the resonator is "
    "defined by the seed <reference>Treble</reference>.";

ZString BlockText(const char* text) { return ZString::FromCString(text); }

// The literal followed by the block number: "RDepth" and 2 give "RDepth2".
ZString BlockKey(const BlockTexts& texts, const char* name, int32_t n) {
  return ZString::FromUtf8(std::string(texts.keyPrefix) + name + std::to_string(n));
}

void RegisterBlockPercent(ZPercentParameter& parameter, ZAudioPlugin* module, const char* name,
                          const ZString& key, const char* help, double min, double max,
                          double defaultValue) {
  ZSetParameterRange(parameter, min, max, defaultValue);
  ZParameter::SetupSimple(parameter, module, BlockText(name), key, BlockText(help));
}

void RegisterBlockSeed(ZIntParameter& seed, ZAudioPlugin* module, const char* name,
                       const ZString& key, const char* help) {
  seed.GetValue().SetRange(0, 2147483647);
  ZParameter::SetupEx(seed, module, BlockText(name), key, BlockText(help), kBlockDefaultSeed);
  seed.SetOptions(static_cast<uint8_t>((seed.GetOptions() & ~0x07) | ZIntParameter::kRandomizable));
}

void RegisterBlockFrequency(ZRateParameter& frequency, ZAudioPlugin* module, const char* name,
                            const char* shortName, const ZString& key, const char* help,
                            double defaultValue) {
  ZSetParameterRange(frequency, 20.0, 20000.0, defaultValue);
  ZParameter::Bind(frequency, module, BlockText(name), key, BlockText(help));
  ZSetParameterShortName(frequency, shortName);
}

}  // namespace

ZCabinetResonatorBlock::ZCabinetResonatorBlock()
    : Depth(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Smoothing(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Character(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      Seed1(ZValueRef<int32_t>::Own(0), 0, 1),
      Seed2(ZValueRef<int32_t>::Own(0), 0, 1),
      Seed3(ZValueRef<int32_t>::Own(0), 0, 1),
      Algorithm(ZValueRef<int32_t>::Own(0), 5, kBlockAlgorithms),
      BassDecay(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      TrebleDecay(ZValueRef<double>::Own(0.0), 0.0, 1.0) {
  for (ZPercentParameter* percent : {&Depth, &Smoothing, &Character, &BassDecay, &TrebleDecay})
    percent->GetValue().SetIncrements(0.00025, 0.0025);
  for (ZIntParameter* seed : {&Seed1, &Seed2, &Seed3}) seed->GetValue().SetIncrements(1, 10);
}

void ZCabinetResonatorBlock::RegisterParameters(ZAudioPlugin* module, ZCabinetBlockMode mode,
                                                int32_t n) {
  mode_ = mode;
  const bool resonator = mode == ZCabinetBlockMode::kResonator;
  const BlockTexts& texts = resonator ? kResonatorTexts : kWidenerTexts;
  const ZString name = ZString::FromUtf8(texts.header + std::to_string(n));
  ZParameter::Setup(Enable, module, name, BlockKey(texts, "Enable", n), BlockText(texts.enable),
                    false, resonator && n == 1);
  // Resetting a resonator turns it on; a widener resets to off.
  Enable.SetDefault(resonator);
  ZPresetManagerPluginGroupBase::Create(
      Enable, resonator ? ZString("ZCabinetResonator") : ZString("ZCabinetPhaseResonator"), 7);
  RegisterBlockPercent(Depth, module, "Depth", BlockKey(texts, "Depth", n), texts.depth, 0.0,
                       resonator ? 2.5 : 1.0, 1.0);
  RegisterBlockPercent(Smoothing, module, "Smoothing", BlockKey(texts, "Smoothing", n),
                       texts.smoothing, 0.0, 1.0, 0.25);
  RegisterBlockPercent(Character, module, "Character", BlockKey(texts, "Character", n),
                       texts.character, 0.0, 1.0, 1.0);
  ZParameter::SetupWithFlag(Algorithm, module, BlockText("Algorithm"),
                            BlockKey(texts, "Algorithm", n), BlockText(texts.algorithm), 0);
  if (resonator) {
    ZParameter::SetupNamed(Stereo, module, BlockText("Stereo"), BlockKey(texts, "Stereo", n),
                           BlockText(kResonatorStereoHelp), true, 0, false);
    RegisterBlockSeed(Seed1, module, "Bass", BlockKey(texts, "Seed1X", n), texts.seed);
    RegisterBlockSeed(Seed2, module, "Mids", BlockKey(texts, "Seed2X", n), kResonatorMidsHelp);
    RegisterBlockSeed(Seed3, module, "Treble", BlockKey(texts, "Seed3X", n), kResonatorTrebleHelp);
  } else {
    RegisterBlockSeed(Seed1, module, "Seed", BlockKey(texts, "Seed", n), texts.seed);
  }
  ZParameter::SetupText(Advanced, module, BlockText("Advanced"), BlockKey(texts, "Advanced", n),
                        BlockText(texts.advanced), false);
  // The advanced panel starts collapsed.
  Advanced.SetCollapseState(1);
  ZLabelParameter::Setup(BassLabel, module, BlockText("Bass"), true, true);
  ZLabelParameter::Setup(TrebleLabel, module, BlockText("Treble"), true, true);
  RegisterBlockPercent(BassDecay, module, "Bass decay", BlockKey(texts, "BassDecay", n),
                       texts.bassDecay, -4.0, 4.0, 0.0);
  ZSetParameterShortName(BassDecay, "Decay");
  RegisterBlockPercent(TrebleDecay, module, "Treble decay", BlockKey(texts, "TrebleDecay", n),
                       texts.trebleDecay, -4.0, 4.0, 0.0);
  ZSetParameterShortName(TrebleDecay, "Decay");
  RegisterBlockFrequency(BassFrequency, module, "Bass frequency", "Frequency",
                         BlockKey(texts, "BassDecayF", n), texts.bassFrequency,
                         resonator ? 200.0 : 20.0);
  RegisterBlockFrequency(TrebleFrequency, module, "Treble frequency", "Frequency",
                         BlockKey(texts, "TrebleDecayF", n), texts.trebleFrequency,
                         resonator ? 800.0 : 20000.0);
  if (resonator) {
    RegisterBlockFrequency(BassCross, module, "Bass cross", "Cross", BlockKey(texts, "BassF", n),
                           kResonatorBassCrossHelp, 400.0);
    RegisterBlockFrequency(TrebleCross, module, "Treble cross", "Cross",
                           BlockKey(texts, "TrebleF", n), kResonatorTrebleCrossHelp, 2000.0);
  } else {
    for (ZParameter* later : {static_cast<ZParameter*>(&BassDecay), static_cast<ZParameter*>(&TrebleDecay),
                              static_cast<ZParameter*>(&BassFrequency),
                              static_cast<ZParameter*>(&TrebleFrequency)})
      later->SetVersion(kBlockWidenerVersion);
  }
}

std::array<ZParameter*, 15> ZCabinetResonatorBlock::ListenedParameters(ZCabinetBlockMode mode) {
  const bool resonator = mode == ZCabinetBlockMode::kResonator;
  return {&Enable,
          &Depth,
          &Smoothing,
          &Character,
          &Algorithm,
          resonator ? &Stereo : nullptr,
          &Seed1,
          resonator ? &Seed2 : nullptr,
          resonator ? &Seed3 : nullptr,
          &BassDecay,
          &TrebleDecay,
          &BassFrequency,
          &TrebleFrequency,
          resonator ? static_cast<ZParameter*>(&BassCross) : nullptr,
          resonator ? static_cast<ZParameter*>(&TrebleCross) : nullptr};
}

ZCabinetSettings::Block ZCabinetResonatorBlock::Read() const {
  ZCabinetSettings::Block block;
  const bool resonator = mode_ == ZCabinetBlockMode::kResonator;
  block.enabled = Enable.IsOn();
  block.stereo = resonator && block.enabled && Stereo.IsOn();
  block.depth = Depth.GetValue().Get();
  ZCabinetBlockValues& v = block.values;
  v.algorithm = Algorithm.GetValue().GetIndex();
  v.smoothing = Smoothing.GetValue().Get();
  v.character = Character.GetValue().Get();
  v.seeds[0] = static_cast<uint32_t>(Seed1.GetValue().Get());
  v.seeds[1] = static_cast<uint32_t>(Seed2.GetValue().Get());
  v.seeds[2] = static_cast<uint32_t>(Seed3.GetValue().Get());
  v.bassCross = BassCross.GetValue().Get();
  v.trebleCross = TrebleCross.GetValue().Get();
  v.bassDecay = BassDecay.GetValue().Get();
  v.trebleDecay = TrebleDecay.GetValue().Get();
  v.bassFrequency = BassFrequency.GetValue().Get();
  v.trebleFrequency = TrebleFrequency.GetValue().Get();
  return block;
}
