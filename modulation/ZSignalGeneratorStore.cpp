// The generator's settings document. Sparse: a key is written only when it differs from the value
// a load assumes for it when missing (a few keys that select a mode are always written). Mode
// "Normal" writes the shape, envelope, step, operations and custom-sample groups, mode
// "Harmonics" only the "Harmonics" element. Loading never changes the document: a missing
// element reads as an empty one, and every count is limited to the arrays it indexes.

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "io/audio/ZFLACScale.h"
#include "io/audio/ZSampleBuffer.h"
#include "modulation/ZSignalGenerator.h"
#include "modulation/ZSignalShapes.h"
#include "plugin/audioplugin/ZStoreAttributes.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

using Settings = ZSignalGeneratorSettings;

const char* const kModeNames[] = {"Normal", "Harmonics"};
const char* const kDetectionModeNames[] = {"Quick", "Accurate by detection", "Accurate by pitch"};

ZStoreContext GeneratorSubContext(const ZStoreContext& context, ZXMLItem* item) {
  return ZStoreContext{static_cast<uint8_t>(context.flags & 0x03), item};
}

// The sub-item to store into (added when missing) or to load from (null when missing).
ZXMLItem* GeneratorSubItem(const ZStoreContext& context, const char* name) {
  const ZString key = ZString::FromCString(name);
  return context.IsStoring() ? context.item->GetOrAddSubItem(key) : context.item->FindSubItem(key);
}

// Removes a stored sub-item again when it holds nothing.
void RemoveIfEmpty(ZXMLItem& parent, ZXMLItem* item) {
  if (item->Attributes().Count() == 0 && item->SubItemCount() == 0) parent.RemoveSubItem(item, false);
}

// The entry of a name table, ignoring case; -1 when none.
template <size_t N>
int32_t FindName(const char* const (&names)[N], const ZString& text) {
  for (size_t i = 0; i < N; ++i)
    if (text.CompareNoCase(0, ZString::FromCString(names[i]), 0, INT_MAX) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

ZString AttributeText(const ZStoreContext& context, const char* key) {
  const ZVariant* stored = detail::FindAttribute(context, ZString::FromCString(key));
  return stored != nullptr ? stored->ToString() : ZString();
}

void SetAlways(const ZStoreContext& context, const char* key, const ZVariant& value) {
  detail::SetAttribute(context, ZString::FromCString(key), value);
}

// A value that is always written and keeps its reset value when missing.
void StoreAlways(const ZStoreContext& context, const char* key, double& value) {
  if (context.IsStoring()) {
    SetAlways(context, key, ZVariant(value));
  } else if (const ZVariant* stored = detail::FindAttribute(context, ZString::FromCString(key))) {
    value = stored->GetDouble();
  }
}

void StoreReal(const ZStoreContext& context, const char* key, double& value, double fallback) {
  detail::StoreReal(context, ZString::FromCString(key), value, fallback);
}

void StoreFlag(const ZStoreContext& context, const char* key, bool& value, bool fallback) {
  detail::StoreFlag(context, ZString::FromCString(key), value, fallback);
}

// A stored number as an entry: integer entries take the nearest value they can hold (a text
// beyond their range must not overflow the conversion) and the fallback for a non-number.
template <class T>
T GeneratorNumberAs(double number, T fallback) {
  if constexpr (std::is_integral_v<T>) {
    if (std::isnan(number)) return fallback;
    return static_cast<T>(std::clamp(number, static_cast<double>(std::numeric_limits<T>::min()),
                                     static_cast<double>(std::numeric_limits<T>::max())));
  } else {
    return static_cast<T>(number);
  }
}

// An array as numbered attributes (prefix and entry number): storing writes the entries that
// differ from the default; loading reads, per entry, the older sub-element's required "value",
// else the attribute, else the default.
template <class T>
void StoreNumbered(const ZStoreContext& context, T* values, int32_t count, const char* prefix,
                   T fallback) {
  for (int32_t i = 0; i < count; ++i) {
    const ZString key = detail::NumberedName(prefix, i);
    if (context.IsStoring()) {
      if (std::fabs(static_cast<double>(values[i]) - static_cast<double>(fallback)) >= 1e-10)
        detail::SetAttribute(context, key, ZVariant(values[i]));
      continue;
    }
    const ZVariant* stored = nullptr;
    if (ZXMLItem* older = context.item->FindSubItem(key)) {
      stored = &older->GetRequiredAttribute(ZXMLKey("value"));
    } else {
      stored = detail::FindAttribute(context, key);
    }
    values[i] = stored != nullptr ? GeneratorNumberAs(stored->ToNumber(), fallback)
                                  : fallback;
  }
}

// A table of count floats as the item's value, deflated. Loading completes a short value with
// zeros, and reads an empty or unreadable one (or a missing item) as zeros.
void StoreFloatTable(const ZStoreContext& context, const char* name, float* values, int32_t count) {
  ZXMLItem* item = GeneratorSubItem(context, name);
  const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(float));
  if (context.IsStoring()) {
    item->SetValueBytes(values, bytes, true);
  } else if (item != nullptr) {
    item->ReadValueBytes(values, bytes, true, 2);
  } else {
    std::fill(values, values + count, 0.0f);
  }
}

}  // namespace

void ZSignalGeneratorSettings::Store(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  if (storing) {
    if (Mode == kModeHarmonics) SetAlways(context, "Mode", ZVariant(ZString::FromCString(kModeNames[1])));
  } else {
    Mode = FindName(kModeNames, AttributeText(context, "Mode")) == kModeHarmonics ? kModeHarmonics
                                                                                  : kModeNormal;
  }
  StoreFlag(context, "Normalize", Normalize, true);
  StoreFlag(context, "Invert", Invert, false);
  StoreFlag(context, "InterpolateShapeChanges", InterpolateShapeChanges, true);
  StoreFlag(context, "ShowHighlightPosition", ShowHighlightPosition, true);
  StoreFlag(context, "Interpolate10", Interpolate10, true);
  StoreFlag(context, "Assignable", Assignable, true);

  if (Mode == kModeHarmonics) {
    ZXMLItem empty;
    ZXMLItem* harmonics = GeneratorSubItem(context, "Harmonics");
    const ZStoreContext sub = GeneratorSubContext(context, harmonics != nullptr ? harmonics : &empty);
    StoreHarmonicTables(sub);
    StoreHarmonicsSettings(sub);
    return;
  }
  if (Mode != kModeNormal) return;

  StoreReal(context, "value", Shape.Shape, ZSignalShapes::kSine);
  StoreReal(context, "Smoothness", Shape.Smoothness, 0.0);
  if (!storing) Shape.Smoothness = std::isfinite(Shape.Smoothness) ? std::clamp(Shape.Smoothness, 0.0, 1.0) : 0.0;
  StoreReal(context, "EnvelopeDepth", Shape.EnvelopeDepth, 0.0);
  if (storing) {
    if (!IsDefaultShapeEnvelope())
      CustomShape.Store(
          GeneratorSubContext(context, context.item->GetOrAddSubItem(ZString("Envelope"))), true);
  } else if (ZXMLItem* envelope = context.item->FindSubItem(ZString("Envelope"))) {
    CustomShape.Store(GeneratorSubContext(context, envelope), true);
  } else {
    ResetShapeEnvelope();
  }
  StoreStepGroup(context);
  StoreOperations(context);
}

void ZSignalGeneratorSettings::StoreStepGroup(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  ZXMLItem empty;
  ZXMLItem* found = GeneratorSubItem(context, "Step");
  const ZStoreContext step = GeneratorSubContext(context, found != nullptr ? found : &empty);
  detail::StoreInteger(step, ZString("StepItemCount"), StepItemCount, 8);
  StoreReal(step, "StepDepth", Shape.StepDepth, 0.0);
  StoreFlag(step, "StepBaseLowest", StepBaseLowest, true);
  detail::StoreInteger(step, ZString("StepQuantization"), StepQuantization, 1);
  // The arrays hold 32 steps, whatever a document says.
  StepItemCount = std::clamp(StepItemCount, 1, kStepCount);
  const ShapeSettings reset;
  bool resetPattern = true;
  for (int32_t i = 0; i < kStepCount; ++i)
    resetPattern = resetPattern && std::fabs(Shape.Steps[static_cast<size_t>(i)] -
                                             reset.Steps[static_cast<size_t>(i)]) < 1e-10;
  const ZString presetKey("STEPPRESET");
  if (storing && resetPattern) {
    detail::SetAttribute(context, presetKey, ZVariant(static_cast<int32_t>(0)));
  } else if (!storing && detail::FindAttribute(context, presetKey) != nullptr) {
    Shape.Steps = reset.Steps;
  } else {
    StoreNumbered(step, Shape.Steps.data(), StepItemCount, "Item", 1.0);
  }
  StoreNumbered(step, Types.data(), StepItemCount, "Types", 0);
  for (int32_t& type : Types) type = std::clamp(type, 0, ZSignalShapes::kStepShapeCount - 1);
  if (storing) RemoveIfEmpty(*context.item, found);
}

void ZSignalGeneratorSettings::StoreOperations(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  ZXMLItem empty;
  ZXMLItem* found = GeneratorSubItem(context, "Operations");
  const ZStoreContext ops = GeneratorSubContext(context, found != nullptr ? found : &empty);
  StoreReal(ops, "Phase", Shape.Phase, 0.0);
  StoreReal(ops, "Skew", Shape.Skew, 0.0);
  StoreReal(ops, "FullSkew", Shape.FullSkew, 0.0);
  StoreReal(ops, "Halve", Shape.Halve, 0.0);
  StoreFlag(ops, "PostEnable", Shape.PostEnable, false);
  StoreFlag(ops, "PostWrap", Shape.PostWrap, false);
  StoreReal(ops, "PostScale", Shape.PostScale, 1.0);
  StoreReal(ops, "PostAdd", Shape.PostAdd, 0.0);
  StoreFlag(ops, "TransformEnable", TransformEnable, false);
  StoreFlag(ops, "AmplitudeTransformEnable", AmplitudeTransformEnable, false);
  for (int32_t n = 2; n <= 8; ++n) {
    detail::StoreReal(ops, detail::NumberedName("Harmonic", n), Shape.Harmonic[static_cast<size_t>(n - 2)], 0.0);
    detail::StoreReal(ops, detail::NumberedName("HarmonicPhase", n),
                      Shape.HarmonicPhase[static_cast<size_t>(n - 2)], 0.0);
  }
  StoreReal(ops, "Fundamental", Fundamental, 1.0);
  const struct {
    bool enabled;
    const char* name;
    ZEnvelope& envelope;
  } curves[] = {{TransformEnable, "Transform", Transform},
                {AmplitudeTransformEnable, "AmplitudeTransform", AmplitudeTransform}};
  for (const auto& curve : curves) {
    if (!curve.enabled) continue;
    ZXMLItem blank;
    ZXMLItem* item = GeneratorSubItem(ops, curve.name);
    curve.envelope.Store(GeneratorSubContext(ops, item != nullptr ? item : &blank), true);
  }
  StoreCustomSample(context);
  if (storing) RemoveIfEmpty(*context.item, found);
}

void ZSignalGeneratorSettings::StoreCustomSample(const ZStoreContext& context) {
  if (context.IsStoring()) {
    if (!CustomSample) return;
    ZXMLItem* item = context.item->GetOrAddSubItem(ZString("CustomSample"));
    const ZStoreContext sub = GeneratorSubContext(context, item);
    SetAlways(sub, "Depth", ZVariant(Shape.Depth));
    // One channel at the buffer defaults (48000 Hz, 32 bits), which the writer keeps as 24 bits.
    ZSampleBuffer cycle;
    cycle.Allocate(1, kTableSize);
    const float* points = CustomSamplePoints();
    std::copy(points, points + kTableSize, cycle.GetChannel(0));
    ZMemoryStream stream;
    cycle.SaveFLAC(stream);
    item->SetValueBytes(stream.GetData(), stream.GetSize(), false);
    SetAlways(sub, "flac", ZVariant(static_cast<int8_t>(1)));
    return;
  }
  ZXMLItem* item = context.item->FindSubItem(ZString("CustomSample"));
  CustomSample = item != nullptr;
  if (item == nullptr) return;
  const ZStoreContext sub = GeneratorSubContext(context, item);
  if (const ZVariant* depth = detail::FindAttribute(sub, ZString("Depth"))) Shape.Depth = depth->GetDouble();
  CustomSampleCycle.assign(kTableSize, 0.0f);
  if (detail::FindAttribute(sub, ZString("flac")) == nullptr) {
    // The older form: exactly 8192 little-endian floats.
    item->ReadValueBytes(CustomSampleCycle.data(), kTableSize * static_cast<int64_t>(sizeof(float)),
                         true, 0);
    return;
  }
  static const int64_t kMaxStreamBytes = ZSampleBuffer::MaxFLACStreamSize(1, kTableSize);
  ZMemoryStream stream;
  item->WriteValueToStream(stream, true, kMaxStreamBytes);
  if (stream.GetSize() == 0) return;
  stream.Seek(0, 0);
  // Decoding stops past one cycle: a longer stream is refused, not decoded.
  ZSampleBuffer decoded;
  decoded.LoadFLAC(stream, kTableSize + 1);
  if (decoded.GetLength() == kTableSize && decoded.GetChannelCount() >= 1) {
    const float* channel = decoded.GetChannel(0);
    std::transform(channel, channel + kTableSize, CustomSampleCycle.begin(), FLACWrittenValue24);
  }
}

void ZSignalGeneratorSettings::StoreHarmonicTables(const ZStoreContext& context) {
  if (context.IsStoring()) {
    SetAlways(context, "Count", ZVariant(Count));
  } else if (const ZVariant* count = detail::FindAttribute(context, ZString("Count"))) {
    Count = count->GetInt();
  }
  // The tables hold 256 entries, whatever a document says.
  Count = std::clamp(Count, 1, kHarmonicCount);
  if (context.IsStoring() || context.item->FindSubItem(ZString("Magnitudes")) != nullptr) {
    StoreFloatTable(context, "Magnitudes", Harmonics.Magnitudes.data(), Count);
    StoreFloatTable(context, "Phases", Harmonics.Phases.data(), Count);
  } else {
    StoreNumbered(context, Harmonics.Magnitudes.data(), Count, "X", 0.0f);
    StoreNumbered(context, Harmonics.Phases.data(), Count, "Y", 0.0f);
  }
}

void ZSignalGeneratorSettings::StoreHarmonicsSettings(const ZStoreContext& context) {
  const bool storing = context.IsStoring();
  StoreAlways(context, "Harmonicity", Harmonics.Harmonicity);
  StoreAlways(context, "Slope", Harmonics.Slope);
  StoreAlways(context, "Fullness", Harmonics.Fullness);
  StoreAlways(context, "FundamentalMinimum", Harmonics.FundamentalMinimum);
  StoreAlways(context, "SampleRatio", Harmonics.SampleRatio);
  if (storing) {
    SetAlways(context, "Seed", ZVariant(static_cast<int64_t>(Seed)));
  } else if (const ZVariant* seed = detail::FindAttribute(context, ZString("Seed"))) {
    Seed = static_cast<uint64_t>(seed->GetInt64());
  }
  StoreAlways(context, "SamplePosition", SamplePosition);
  StoreReal(context, "SampleAveraging", SampleAveraging, 1.0);
  if (storing) {
    if (DetectionMode != kDetectByPitch && DetectionMode >= 0 && DetectionMode < 3)
      SetAlways(context, "DetectionMode", ZVariant(ZString::FromCString(kDetectionModeNames[DetectionMode])));
  } else {
    const int32_t mode = FindName(kDetectionModeNames, AttributeText(context, "DetectionMode"));
    DetectionMode = mode >= 0 ? mode : kDetectByPitch;
  }
  if (storing) {
    SetAlways(context, "SampleFilePath", ZVariant(SampleFilePath));
  } else if (const ZVariant* path = detail::FindAttribute(context, ZString("SampleFilePath"))) {
    SampleFilePath = path->ToString();
  }
  StoreFlag(context, "SampleAvailable", SampleAvailable, false);
  if (SampleAvailable) {
    StoreFloatTable(context, "SampleMagnitudes", SampleMagnitudes.data(), Count);
    StoreFloatTable(context, "SamplePhases", SamplePhases.data(), Count);
  }
  StoreReal(context, "PostProcess.Sharpen", Harmonics.PostProcess.Sharpen, 0.0);
  StoreReal(context, "PostProcess.Noise", Harmonics.PostProcess.Noise, 0.0);
  StoreReal(context, "PostProcess.Clean", Harmonics.PostProcess.Clean, 0.0);
  StoreReal(context, "PostProcess.Compress", Harmonics.PostProcess.Compress, 0.0);
  StoreReal(context, "PostProcess.Harmonize", Harmonics.PostProcess.Harmonize, 0.0);
}

void ZSignalGenerator::Store(const ZStoreContext& context) {
  if (context.IsStoring()) {
    {
      const ZLockGuard guard(*lock_, true, true);
      Settings.ShowHighlightPosition = GetShowHighlightPosition();
      Settings.Store(context);
      // Storing a group copies its stored settings over the live ones.
      if (Settings.Mode == ZSignalGeneratorSettings::kModeNormal) LiveShape = Settings.Shape;
      if (Settings.Mode == ZSignalGeneratorSettings::kModeHarmonics)
        LiveHarmonics = Settings.Harmonics;
    }
    PresetIdentity.Store(context);
    return;
  }
  auto loaded = std::make_unique<ZSignalGeneratorSettings>();
  loaded->Reset(DrawSeed());
  // A document without a path keeps the generator's.
  loaded->SampleFilePath = Settings.SampleFilePath;
  loaded->Store(context);
  CommitLoaded(*loaded);
  PresetIdentity.Store(context);
}

bool ZSignalGenerator::Store(ZXMLItem& element) {
  Store(ZStoreContext{ZStoreContext::kStoring, &element});
  return true;
}

bool ZSignalGenerator::LoadState(ZXMLItem& element) {
  Store(ZStoreContext{0, &element});
  return true;
}

void ZSignalGenerator::StoreOperations(const ZStoreContext& context) {
  const ZLockGuard guard(*lock_, true, true);
  Settings.StoreOperations(context);
  LiveShape = Settings.Shape;
}

void ZSignalGenerator::StoreHarmonicsSettings(const ZStoreContext& context) {
  const ZLockGuard guard(*lock_, true, true);
  Settings.StoreHarmonicsSettings(context);
  LiveHarmonics = Settings.Harmonics;
}

void ZSignalGenerator::StoreHarmonicTables(const ZStoreContext& context) {
  const ZLockGuard guard(*lock_, true, true);
  Settings.StoreHarmonicTables(context);
}

void ZSignalGenerator::CommitLoaded(ZSignalGeneratorSettings& loaded) {
  {
    ZLockGuard guard(*lock_, true, true);
    Settings.CopyFrom(loaded);
    // The sample and its period are not part of the document: they are loaded and analysed
    // again on the user's request.
    loadedSample_.Free();
    resampledPeriod_.Free();
    CopyBackSettings();
  }
  SetShowHighlightPosition(Settings.ShowHighlightPosition);
  changed_.store(false);
  spectrumChanged_.store(false);
  Update();
}
