#include "modules/dynamics/ZSurgePress.h"

#include <algorithm>

#include "core/ZStringFormatter.h"
#include "core/ZValueTexts.h"
#include "dsp/curves/ZControlPoint.h"
#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZParameterSetup.h"

namespace {

constexpr const char* kSurgePressShapeModes[] = {"Linear", "Squared", "Logarithmic"};

constexpr const char* kSurgePressGeneralHelp =
    "<name>General parameters panel</name> contains the main parameters, such as input/output "
    "gain.";
constexpr const char* kSurgePressInputGainHelp =
    "<name>Input gain</name> defines gain applied to the incoming signal. It is the completely "
    "first stage and is applied to the potential side-chain signal for detection purposes as "
    "well. <reference>Dry/Wet</reference> takes the source after this gain, hence changing "
    "dry/wet does NOT change the effect of this gain.";
constexpr const char* kSurgePressDriveHelp =
    "<name>Drive</name> defines gain applied to the incoming signal before the follower section. "
    "Unlike <reference>Input gain</reference> this one gets negated by "
    "<reference>Dry/Wet</reference>.";
constexpr const char* kSurgePressPostGainHelp =
    "<name>Post gain</name> defines gain applied to the incoming signal, but it does NOT affect "
    "the follower section. Instead, it processes the follower output, hence it still affects the "
    "level, but it does not affect the behaviour of level. There could be a very big difference "
    "between the <reference>Input gain</reference> and Post gain if automatic modes or some more "
    "complex follower settings are used. In these cases the level often defines the actual "
    "behaviour of the level detector.";
constexpr const char* kSurgePressOutputGainHelp =
    "<name>Output gain</name> defines the gain applied to the output signal.";
constexpr const char* kSurgePressOutputGain2Help =
    "<name>Output gain 2</name> has the same effect as <reference>Output gain</reference> and is "
    "available simply for convenience when designing devices.";
constexpr const char* kSurgePressPostSatGainHelp =
    "<name>Post-sat gain</name> is a gain applied after the saturators, before the dry/wet "
    "processing. It's provided for convenience.";
constexpr const char* kSurgePressFinalGainHelp =
    "<name>Final gain</name> is a the final stage of the plugin, applied after the dry/wet.";
constexpr const char* kSurgePressMaximizeHelp =
    "<name>Maximize</name> controls the automatic output gain according to current processing "
    "shape. In most cases it is better to use the AGC feature and let the processor set the "
    "output gain automatically.";
constexpr const char* kSurgePressGROffsetHelp =
    "<name>GR offset</name> is added to the gain reduction meter and serves as a compensation if "
    "the GR meter produces nonzero value for silence for example.";
constexpr const char* kSurgePressCompensationHelp =
    "<name>Side-chain compensation</name> disables <reference>Maximize</reference> and "
    "<reference>Output gain 2</reference> features. This often gets handy when providing a "
    "switch for side-chain input, since the input level normally defines the compressor "
    "reaction, followed by the output gain compensation implemented using these 2 features. But "
    "when side-chain input is used, the input compensation doesn't make sense anymore and "
    "usually causes huge output levels. Enabling this option disables both of these features, "
    "which is usually sufficient for side-chain processing.";
constexpr const char* kSurgePressEqualizerTabHelp =
    "<name>Equalizer tab</name> contains the integrated dynamic equalizer you can use to "
    "pre-process the input or post-process the output.";
constexpr const char* kSurgePressEqPanelHelp =
    "<name>Equalizer panel</name> contains the integrated dynamic equalizer you can use to "
    "pre-process the input or post-process the output.";
constexpr const char* kSurgePressPreHelp =
    "<name>Pre</name> switch makes the equalizer process the input signal before the input "
    "saturator. If this is switched off, it processes the output signal after the dynamics "
    "processing and before the otput saturator.";

using detail::SurgePressText;

void SetupDecibel(ZDecibelParameter& parameter, ZAudioPlugin* owner, const char* name,
                  const char* key, const ZString& help, double range) {
  ZSetParameterRange(parameter, -range, range, 0.0);
  ZParameter::SetupSimple(parameter, owner, ZString::FromCString(name), ZString::FromCString(key),
                          help);
}

// A byte stored as an 8-bit attribute only when it is not 0; a missing one loads as 0.
void StoreByte(const ZStoreContext& context, const char* key, std::atomic<uint8_t>& byte) {
  bool on = byte.load(std::memory_order_relaxed) != 0;
  detail::StoreFlag(context, ZXMLKey(key), on, false);
  byte.store(on ? 1 : 0, std::memory_order_relaxed);
}

// The detector's modes and switches alone, which are the follower's own: its times and threshold
// come from the parameters at each re-setup, so a store of them depends on whether one ran.
void StoreDetectorModes(ZDetectorSettings& settings, const ZStoreContext& context) {
  const auto copyModes = [](const ZDetectorSettings& from, ZDetectorSettings& to) {
    to.TrueRMS = from.TrueRMS;
    to.TrueHold = from.TrueHold;
    to.LimitLevel = from.LimitLevel;
    to.AttackMode = from.AttackMode;
    to.ReleaseMode = from.ReleaseMode;
  };
  ZDetectorSettings modes;
  copyModes(settings, modes);
  modes.Store(context);
  if (!context.IsStoring()) copyModes(modes, settings);
}

// The context of a named child: added when storing; when loading the existing child, or an empty
// stand-in (so that its readers load their defaults) without touching the document.
struct SurgePressChild {
  SurgePressChild(const ZStoreContext& parent, const ZString& name) : standIn(name) {
    context.flags = parent.flags;
    if (parent.IsStoring()) {
      context.item = parent.item->GetOrAddSubItem(name);
    } else {
      ZXMLItem* found = parent.item->FindSubItem(name);
      context.item = found != nullptr ? found : &standIn;
    }
  }
  ZXMLItem standIn;
  ZStoreContext context;
};

ZString SurgePressChildName(const char* word, const ZString& number) {
  ZString name = ZString::FromCString(word);
  name.Append(number);
  return name;
}

}  // namespace

ZSurgePress::ZSurgePress(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      InputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      Drive(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      PostGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      TempGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      OutputGain2(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      PostSatGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      FinalGain(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      DryWet(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      LookAhead(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      ShapeMode(ZValueRef<int32_t>::Own(0), 3, kSurgePressShapeModes),
      Maximize(ZValueRef<double>::Own(0.0), 0.0, 1.0),
      GROffset(ZValueRef<double>::Own(0.0), -24.0, 24.0),
      core_(this) {
  for (ZDecibelParameter* gain : {&InputGain, &Drive, &PostGain, &TempGain, &OutputGain,
                                  &OutputGain2, &PostSatGain, &FinalGain, &GROffset})
    gain->GetValue().SetOrigin(0.5);
  for (ZPercentParameter* percent : {&DryWet, &Maximize})
    percent->GetValue().SetIncrements(0.00025, 0.0025);
  for (auto& sideChain : sideChains_) sideChain = std::make_unique<ZSideChainSettings>(this);
  for (int32_t input : {0, 1}) {
    for (int32_t k = 0; k < kFollowers; ++k) {
      transformation_[input][k].SetLine(0.0, 1.0);
      rendered_[input][k].Reserve(ZEnvelope::kCachedPointCount);
    }
  }
  // Processor thresholds are at most full scale, where the curve ends.
  const int32_t curvePoints = ZTransferCurveWork::MostPoints(kProcessors, 0.0);
  curveWork_.Reserve(kProcessors, 0.0);
  transferCurve_.ReservePoints(curvePoints);
  transferShape_.Reserve(curvePoints);
  coreSettings_.TransferCurve.ReservePoints(curvePoints);
  core_.ReserveCurves(curvePoints);
  followerEnabled_[0].store(1, std::memory_order_relaxed);
  SetNames(ZString("ZSurgePress"), ZString("Dynamics"));
  LFOCount = 8;
  MultiParameterCount = 32;
  FullMultiParameterCount = 64;
  OptionFlagsL.fetch_or(kHasOutputCeiling, std::memory_order_relaxed);
  SetBusConfiguration(GetChannelStride(), 2, GetOutputBusCount());
}

ZSurgePress::~ZSurgePress() {
  followerGrowth_.Disarm();
  for (ZFollowerChannelList& list : detectorChannels_) list.Clear(true);
}

std::unique_ptr<ZAudioPlugin> ZSurgePress::Create(const ZPluginCreationContext& context) {
  // Not flagged as a container's module: every instance makes its own modulators.
  return std::make_unique<ZSurgePress>(context);
}

void ZSurgePress::CreateParameters() {
  ZAudioPlugin::CreateParameters();
  if (ProductMode) LFOCount = 0;
  core_.InitializeSideChain(this);
  coreEqParameters_.AttachAndBind(core_.SideChain.Eq, ZString());
  for (int32_t k = 0; k < kFollowers; ++k) {
    sideChains_[k]->Initialize(this);
    followerEqParameters_[k].AttachAndBind(sideChains_[k]->Eq, ZString());
  }
  CreateMainParameters();
  for (int32_t k = 0; k < kFollowers; ++k) {
    Followers[k].CreateParameters(this, k);
    followerEnabled_[k].store(k == 0 ? 1 : 0, std::memory_order_relaxed);
    for (auto& transformations : transformation_) transformations[k].SetLine(0.0, 1.0);
    OfferFollowerParameters(k);
  }
  for (int32_t k = 0; k < kProcessors; ++k) Processors[k].CreateParameters(this, k);
  CreateEqualizerParameters();
  for (int32_t k = 0; k < kSaturators; ++k) Saturators[k].CreateParameters(this, k);
}

void ZSurgePress::OfferFollowerParameters(int32_t k) {
  const uint8_t options = SharedSettings->ProductOptions;
  const ZString panel = Followers[k].Panel.GetName(false);
  if ((options & ZSharedSettings::kSurgePressAutomateFollowerEq) != 0) {
    // The side-chain filter takes the panel's name.
    followerEqParameters_[k].Prefix = panel;
    GetProviders(0).push_back(&followerEqParameters_[k]);
  }
  if ((options & ZSharedSettings::kSurgePressAutomateFollowerTransform) != 0) {
    const auto named = [&panel](const char* suffix) {
      ZString name = panel;
      name.Append(ZString::FromCString(suffix));
      return name;
    };
    transformationParameters_[0][k].Attach(this, &transformation_[0][k], named(" - Transformation"),
                                           true);
    transformationParameters_[1][k].Attach(this, &transformation_[1][k],
                                           named(" - Input transformation"), true);
  }
}

void ZSurgePress::CreateMainParameters() {
  ZParameter::SetupText(General, this, ZString("General parameters"), ZString("General"),
                        SurgePressText(kSurgePressGeneralHelp), false);
  General.SetSwitchFlags(static_cast<uint8_t>(General.GetSwitchFlags() & ~0x40));
  SetupDecibel(InputGain, this, "Input gain", "GainIn", SurgePressText(kSurgePressInputGainHelp),
               40.0);
  ZSetParameterShortName(InputGain, ZString("Input"));
  SetupDecibel(Drive, this, "Drive", "", SurgePressText(kSurgePressDriveHelp), 40.0);
  SetupDecibel(PostGain, this, "Post gain", "Gain", SurgePressText(kSurgePressPostGainHelp), 40.0);
  SetupDecibel(TempGain, this, "Temp gain", "SubGain", ZModuleDictionaryText("D_TempGain"),
               40.0);
  SetupDecibel(OutputGain, this, "Output gain", "OutputGain",
               SurgePressText(kSurgePressOutputGainHelp), 40.0);
  ZSetParameterShortName(OutputGain, ZString("Output"));
  SetupDecibel(OutputGain2, this, "Output gain 2", "OutputGain2",
               SurgePressText(kSurgePressOutputGain2Help), 40.0);
  ZSetParameterShortName(OutputGain2, ZString("Output 2"));
  SetupDecibel(PostSatGain, this, "Post-sat gain", "PostSatGain",
               SurgePressText(kSurgePressPostSatGainHelp), 40.0);
  SetupDecibel(FinalGain, this, "Final gain", "FinalGain", SurgePressText(kSurgePressFinalGainHelp),
               40.0);
  for (ZDecibelParameter* gain : {&PostSatGain, &FinalGain}) {
    gain->SetVersion(110000);
    ZClearParameterFlagsA(*gain, 0x80);
  }
  for (ZDecibelParameter* gain : {&InputGain, &Drive, &PostGain, &OutputGain, &OutputGain2})
    ZClearParameterFlagsA(*gain, 0x80);

  ZSetParameterRange(DryWet, 0.0, 1.0, 1.0);
  ZParameter::SetupSimple(DryWet, this, ZString("Dry/Wet"), ZString("Depth"),
                          ZModuleDictionaryText("D_DryWet"));
  ZSetParameterRange(LookAhead, 0.0, 1.0, 0.0);
  ZParameter::SetupBasic(LookAhead, this, ZString("Look-ahead"), ZString("LookAhead"),
                         ZModuleDictionaryText("D_LookAhead"));
  LookAhead.SetFlagsA(static_cast<uint8_t>(LookAhead.GetFlagsA() | ZParameterBase::kImmediate));
  LookAhead.OnChange.AddListener(this, &ZSurgePress::OnLookAheadChanged);
  ZParameter::SetupWithFlag(ShapeMode, this, ZString("Mode"), ZString("ShapeMode"),
                            ZModuleDictionaryText("D_ShapeMode"), 1);
  ZSetParameterRange(Maximize, 0.0, 1.0, 0.0);
  ZParameter::SetupSimple(Maximize, this, ZString("Maximize"), ZString("Maximize"),
                          SurgePressText(kSurgePressMaximizeHelp));
  SetupDecibel(GROffset, this, "GR offset", "GROffset", SurgePressText(kSurgePressGROffsetHelp),
               20.0);
  ZClearParameterFlagsA(GROffset, ZParameterBase::kHostFirst);
  ZParameter::SetupNamed(SuperFastAttack, this, ZString("Super-fast attack"),
                         ZString("SuperFastAttack"), ZModuleDictionaryText("D_SuperFastAttack"),
                         false, 0, false);
  ZParameter::SetupNamed(SideChainCompensation, this, ZString("Side-chain compensation"),
                         ZString("SideChainCompensation"),
                         SurgePressText(kSurgePressCompensationHelp), false, 0, false);
}

void ZSurgePress::CreateEqualizerParameters() {
  ZParameter::Register(EqualizerTab, this, ZString("Equalizer"), ZString("~"),
                       SurgePressText(kSurgePressEqualizerTabHelp));
  ZParameter::Setup(Eq, this, ZString("Eq"), ZString(), SurgePressText(kSurgePressEqPanelHelp),
                    false, false);
  Eq.SetColour(0xFF007F1B);
  ZParameter::SetupNamed(EqPre, this, ZString("Pre"), ZString("EqPre"),
                         SurgePressText(kSurgePressPreHelp), false, 1, false);
  equalizer_.ParameterSuffix = ZString("Eq");
  equalizer_.Attach(this, 5);
  CreateDryWetParameter(equalizer_);
  CreateShiftParameter(equalizer_);
  CreateHighPassParameters(equalizer_, this, ZString("Eq"));
  CreateLowPassParameters(equalizer_, this, ZString("Eq"));
}

ZString ZSurgePress::FormatTransferPoint(double x, double y) {
  return ZStringFormatter(ZString("In : {0}\nOut : {1}"))
      .AppendString(FormatGainDb(x * x))
      .AppendString(FormatGainDb(y * y))
      .GetOutput();
}

void ZSurgePress::OnLookAheadChanged(ZParameterEvent* /*event*/) {
  ZPluginEvent payload{nullptr, this, nullptr};
  LatencyChanged.ExecuteImmediately(&payload);
}

void ZSurgePress::StoreTransformation(int32_t k, bool input, const ZStoreContext& context,
                                      bool panel) {
  ZEnvelope& envelope = transformation_[input][k];
  std::atomic<uint8_t>& enabled = transformationEnabled_[input][k];
  StoreByte(context, "Enabled", enabled);
  if (!panel && ProductMode && enabled.load(std::memory_order_relaxed) == 0) return;
  envelope.Store(context, true);
  if (context.IsStoring()) return;
  if (!panel && envelope.GetPointCount() == 0) envelope.SetLine(0.0, 1.0);
  // Room for the loaded points, so that the audio thread renders without allocating.
  rendered_[input][k].Reserve(std::max(envelope.GetPointCount(), ZEnvelope::kCachedPointCount));
}

void ZSurgePress::StoreFollower(int32_t k, const ZStoreContext& context, const ZString& number,
                                bool panel, bool detectorTimes) {
  SurgePressChild follower(context, SurgePressChildName("Follower", number));
  ZDetectorSettings& settings = detectorSettings_[k];
  if (detectorTimes)
    settings.Store(follower.context);
  else
    StoreDetectorModes(settings, follower.context);
  if (settings.AttackMode > kShapeExtreme) {
    SurgePressChild shape(follower.context, ZString("CustomAttackShape"));
    detectors_[k].StoreShape(shape.context, true, 0);
  }
  if (settings.ReleaseMode > kShapeExtreme) {
    SurgePressChild shape(follower.context, ZString("CustomReleaseShape"));
    detectors_[k].StoreShape(shape.context, false, 0);
  }
  SurgePressChild preprocessor(context, SurgePressChildName("Preprocessor", number));
  sideChains_[k]->Store(preprocessor.context, false);
  // The offered band parameters show the loaded bands.
  if (!context.IsStoring()) followerEqParameters_[k].BindToBands();
  SurgePressChild input(context, SurgePressChildName("TransformationIn", number));
  StoreTransformation(k, true, input.context, panel);
  SurgePressChild output(context, SurgePressChildName("Transformation", number));
  StoreTransformation(k, false, output.context, panel);
}

void ZSurgePress::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreOwnParts(context, true);
}

void ZSurgePress::StoreModuleData(const ZStoreContext& context) {
  StoreOwnParts(context, false);
  if (!context.IsStoring()) RequestReset();
}

void ZSurgePress::StoreOwnParts(const ZStoreContext& context, bool detectorTimes) {
  if (context.item == nullptr) return;
  if (context.IsStoring()) {
    bool collapsed = ShapeCollapsed != 0;
    detail::StoreFlag(context, ZXMLKey("ShapeCollapsed"), collapsed, false);
  } else if (!detail::IsPresetDocument(*context.item)) {
    bool collapsed = false;
    detail::StoreFlag(context, ZXMLKey("ShapeCollapsed"), collapsed, false);
    ShapeCollapsed = collapsed ? 1 : 0;
  }
  Display.StoreSubItem(context, ZString("ZDynamicsMeters2"));
  for (int32_t k = 0; k < kFollowers; ++k) {
    if (ProductMode && !Followers[k].Panel.IsOn()) continue;
    StoreFollower(k, context, ZString::FromInteger(k + 1, 10, 0, u' '), false, detectorTimes);
  }
  SurgePressChild eq(context, ZString("Eq"));
  equalizer_.StoreGraphSettings(eq.context);
  if (!ProductMode) Display.StoreSubItem(context, ZString("Analyzer"));
}

bool ZSurgePress::StoreParameterGroup(ZParameter* first, ZStoreContext& context) {
  const bool handled = ZAudioPlugin::StoreParameterGroup(first, context);
  for (int32_t k = 0; k < kFollowers; ++k) {
    if (first != &Followers[k].Panel) continue;
    if (context.item != nullptr) StoreFollower(k, context, ZString(), true, true);
    return true;
  }
  return handled;
}
