// ZSurgeSieve: construction, the channel set-up and re-setup, the program's rebuild and status,
// the processing records, MIDI follow and the stored settings.

#include "modules/surgesieve/ZSurgeSieve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "core/ZEvent.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZStringFormatter.h"
#include "core/ZTextTokenizer.h"
#include "io/ZXMLItem.h"
#include "modules/bases/ZModulePattern.h"
#include "modules/bases/ZRateParameter.h"
#include "plugin/algorithm/ZAlgorithmParser.h"
#include "plugin/midi/ZMIDINoteEvent.h"
#include "plugin/parameters/ZParameterStore.h"

namespace {

constexpr const char* kSievePitchModes[] = {"Normal", "Constant", "Ignore glide"};
constexpr const char* kSieveQualities[] = {"Lowest", "Low", "Medium", "High", "Highest",
                                           "Extreme"};
constexpr double kSieveLnMin = 2.995732273553991;
constexpr double kSieveLnMax = 9.903487552536127;

ZValueRef<double> SieveValue(double value) { return ZValueRef<double>::Own(value); }

// Removes the sub-item again when it holds nothing.
void SieveDropIfEmpty(ZXMLItem& parent, ZXMLItem* item) {
  if (item->Attributes().Count() == 0 && item->SubItemCount() == 0)
    parent.RemoveSubItem(item, false);
}

}  // namespace

ZSurgeSieve::ZSurgeSieve(const ZPluginCreationContext& context)
    : ZAudioPlugin(context),
      DryWet(SieveValue(1.0), 0.0, 1.0),
      InputGain(SieveValue(0.0), -24.0, 24.0),
      OutputGain(SieveValue(0.0), -24.0, 24.0),
      Saturation(SieveValue(0.0), 0.0, 1.0),
      Frequency(SieveValue(6.086774727), kSieveLnMin, kSieveLnMax),
      OctaveFrequency(SieveValue(0.0), -8.0, 8.0),
      Q(SieveValue(0.3), 0.0, 1.0),
      Character(SieveValue(0.0), -1.0, 1.0),
      Drive(SieveValue(0.25), 0.0, 1.0),
      PitchMode(ZValueRef<int32_t>::Own(0), 3, kSievePitchModes),
      PitchTracking(SieveValue(0.0), 0.0, 1.0),
      Quality(ZValueRef<int32_t>::Own(2), 6, kSieveQualities),
      Complexity(ZValueRef<int32_t>::Own(1), 1, 10),
      Algorithm("lowpassfast"),
      FollowMIDIOffset(SieveValue(0.0), -12.0, 12.0) {
  DryWet.GetValue().SetIncrements(0.00025, 0.0025);
  Frequency.GetValue().SetIncrements(0.0017269388197455342, 0.01726938819745534);
  OctaveFrequency.GetValue().SetIncrements(0.004, 0.04);
  SetNames(ZString("ZSurgeSieve"), ZString("Filter"));
  MultiParameterCount = 32;
  LFOCount = 4;
}

ZSurgeSieve::~ZSurgeSieve() {
  followerGrowth_.Disarm();
  programGrowth_.Disarm();
  for (ZSurgeSieveState* state : pathStates_) state->Follow(nullptr);
  ownState_.Follow(nullptr);
}

std::unique_ptr<ZAudioPlugin> ZSurgeSieve::Create(const ZPluginCreationContext& context) {
  return ZCreateModule<ZSurgeSieve>(context);
}

int32_t ZSurgeSieve::MaxBlock() const {
  return std::max({HostMaxBlockSize, InternalBlockSize, 64});
}

int32_t ZSurgeSieve::GetUpdateInterval() const {
  const int32_t index = std::clamp(Quality.GetValue().GetIndex(), 0, 5);
  return kQualityIntervals[index];
}

void ZSurgeSieve::ResetBeforeSetup() {
  ZAudioPlugin::ResetBeforeSetup();
  const int32_t maxBlock = MaxBlock();
  scratchLength_ = maxBlock;
  scratch_.assign(static_cast<size_t>(10) * static_cast<size_t>(maxBlock), 0.0f);
  if (!IsEmbedded()) {
    for (ZSurgeSieveLFOSection& lfo : LFOs) lfo.Setup(*this, maxBlock);
    for (ZSurgeSieveFollowerSection& follower : Followers) follower.Setup(*this, maxBlock);
    followerGrowth_.Arm();
    // The analyser keeps its own lock: set-up already holds the plug-in's.
    Analyzer.Setup(GetProcessingSampleRate(), true);
    // Only the own record: the records of a container's paths run under its locks.
    ownState_.context.growth = &programGrowth_;
    programGrowth_.Arm();
  }
  RebuildAlgorithmLocked();
}

bool ZSurgeSieve::GrowProgramState() {
  const ZTryLockGuard processing(GetProcessingLock(), true);
  if (!processing.Held()) return false;
  if (program_ != nullptr && ownState_.programState != nullptr && ownState_.revision == revision_)
    program_->GrowState(ownState_.context, *ownState_.programState);
  return true;
}

void ZSurgeSieve::ResetProcessing() {
  if (IsEmbedded()) return;
  for (ZSurgeSieveLFOSection& lfo : LFOs) lfo.Reset(ProcessChannelCount);
  for (ZSurgeSieveFollowerSection& follower : Followers) {
    if (!follower.Reset(*this)) followerGrowth_.Request();
  }
}

void ZSurgeSieve::PrepareBlock() {
  ZAudioPlugin::PrepareBlock();
  for (ZSimpleParameter* parameter :
       std::initializer_list<ZSimpleParameter*>{&InputGain, &DryWet, &Saturation, &OutputGain,
                                                &OctaveFrequency, &Q, &Character, &Drive})
    ZAnalyseBlockRamp(*parameter);
}

void ZSurgeSieve::ProcessUpdate() {
  try {
    const double followed =
        followedFrequency_.exchange(std::numeric_limits<double>::quiet_NaN(),
                                    std::memory_order_relaxed);
    if (!std::isnan(followed) && Frequency.SetNormalized(followed)) Frequency.Changed(followed);
    ZAudioPlugin::ProcessUpdate();
    if (IsEmbedded() || !ZSignalGenerator::GetShowHighlightPosition()) return;
    ZGlobalEventGuard guard;
    for (ZSurgeSieveLFOSection& lfo : LFOs) {
      ZEvent<ZSignalGeneratorEvent>& display = lfo.Generator.EventUpdated;
      if (display.ListenerCount() > 0 && display.PendingCount() == 0)
        display.Post(&ZEventQueue::Global(), ZSignalGeneratorEvent{nullptr, &lfo.Generator, -1});
    }
  } catch (const ZException&) {
    // The next update pass tries again.
  } catch (...) {
    ZReportSystemException(ZString("ZModulationPluginBaseT::ProcessUpdate"));
  }
}

// --- Program rebuild and status ---------------------------------------------------------------

void ZSurgeSieve::OnAlgorithmChanged(ZParameterEvent* /*event*/) {
  ZLockGuard processing(GetProcessingLock(), true, true);
  RebuildAlgorithm();
}

void ZSurgeSieve::OnComplexityChanged(ZParameterEvent* event) { OnAlgorithmChanged(event); }

void ZSurgeSieve::RebuildAlgorithm() {
  ZLockGuard second(GetAutomationLock(), true, true);
  RebuildAlgorithmLocked();
}

void ZSurgeSieve::RebuildAlgorithmLocked() {
  status_ = ZString();
  ++revision_;
  program_.reset();
  try {
    program_ = ZAlgorithmParser::Parse(Algorithm.GetText(), Complexity.GetValue().Get());
  } catch (const ZException& e) {
    status_ = e.GetMessage();
  }
  const int32_t maxBlock = MaxBlock();
  if (!IsEmbedded()) ownState_.Prepare(*this, maxBlock);
  for (ZSurgeSieveState* state : pathStates_) state->Prepare(*this, maxBlock);
}

ZString ZSurgeSieve::GetStatusText() const { return status_; }

ZString ZSurgeSieve::GetStatusMarkup() const {
  if (status_.Length() == 0) return ZString("Status: <cgreen>Ok");
  // The message can quote typed text; its markup characters must not become tags.
  return ZStringFormatter(ZString("Status: <cred>{0}"))
      .AppendString(EncodeMarkupEntities(status_))
      .GetOutput();
}

// --- Processing records -------------------------------------------------------------------------

size_t ZSurgeSieve::CreateProcessState(void* memory) {
  if (memory != nullptr) new (memory) ZSurgeSieveState();
  return sizeof(ZSurgeSieveState);
}

bool ZSurgeSieve::SetupProcessState(ZProcessState& record) {
  auto& state = static_cast<ZSurgeSieveState&>(record);
  state.Prepare(*this, MaxBlock());
  if (std::find(pathStates_.begin(), pathStates_.end(), &state) == pathStates_.end()) {
    pathStates_.push_back(&state);
    state.Follow(this);
  }
  return true;
}

void ZSurgeSieve::ForgetProcessState(ZSurgeSieveState* state) noexcept {
  pathStates_.erase(std::remove(pathStates_.begin(), pathStates_.end(), state),
                    pathStates_.end());
}

// --- MIDI follow ----------------------------------------------------------------------------------

void ZSurgeSieve::ProcessNote(ZMIDINoteEvent* event) {
  ZAudioPlugin::ProcessNote(event);
  const FollowMIDISettings& s = FollowMIDI;
  if (IsEmbedded() || !s.Enabled || event->Kind != ZMIDINoteEvent::kNoteOn) return;
  if (s.NoteOnOnlyFirst && event->ChannelCount > 1) return;
  if (event->Note < s.MinNote || event->Note > s.MaxNote) return;
  if (s.Channel != 0 && s.Channel != event->Channel + 1) return;
  if (!(s.MinVelocity - 1e-10 <= event->Velocity && event->Velocity - 1e-10 <= s.MaxVelocity))
    return;
  const double semitones = event->Note + FollowMIDIOffset.GetProcessing();
  const double f = std::log(440.0 * std::exp2(semitones / 12.0 - 5.75));
  const double normalized =
      Frequency.GetValue().ValueToNormalized(std::clamp(f, kSieveLnMin, kSieveLnMax));
  // Held, the lock is entered again without waiting by the posts below.
  std::optional<ZTryLockGuard> events;
  if (IsGlobalEventLockEnabled()) events.emplace(GlobalEventCriticalSection(), true);
  if (events.has_value() && !events->Held()) {
    Frequency.SetProcessing(Frequency.GetValue().NormalizedToValue(normalized));
    followedFrequency_.store(normalized, std::memory_order_relaxed);
    return;
  }
  followedFrequency_.store(std::numeric_limits<double>::quiet_NaN(), std::memory_order_relaxed);
  // As a host writes it: the value, its shown text and the processing side, then the change.
  if (Frequency.SetNormalized(normalized)) Frequency.Changed(normalized);
}

// --- Stored settings ------------------------------------------------------------------------------

void ZSurgeSieve::StoreFollowMIDI(const ZStoreContext& context) {
  ZXMLItem empty(ZString("FollowMIDI"));
  ZXMLItem* item = ZModuleStorePart(context, empty);
  const ZStoreContext sub{context.flags, item};
  FollowMIDISettings& s = FollowMIDI;
  detail::StoreFlag(sub, ZString("Enabled"), s.Enabled, false);
  detail::StoreFlag(sub, ZString("NoteOnOnlyFirst"), s.NoteOnOnlyFirst, false);
  detail::StoreReal(sub, ZString("MinVelocity"), s.MinVelocity, 0.0);
  detail::StoreReal(sub, ZString("MaxVelocity"), s.MaxVelocity, 1.0);
  detail::StoreInteger(sub, ZString("Channel"), s.Channel, 0);
  detail::StoreInteger(sub, ZString("MinNote"), s.MinNote, 0);
  detail::StoreInteger(sub, ZString("MaxNote"), s.MaxNote, 127);
  if (!context.IsStoring()) {
    s.MinVelocity = std::clamp(s.MinVelocity, 0.0, 1.0);
    s.MaxVelocity = std::clamp(s.MaxVelocity, 0.0, 1.0);
    s.Channel = std::clamp(s.Channel, 0, 16);
    return;
  }
  SieveDropIfEmpty(*context.item, item);
}

void ZSurgeSieve::Store(ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  StoreModuleData(context);
}

void ZSurgeSieve::StoreModuleData(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  ZXMLItem& root = *context.item;
  if (!IsEmbedded()) {
    StoreFollowMIDI(context);
    for (int32_t k = 0; k < kSections; ++k) {
      ZSurgeSieveLFOSection& lfo = LFOs[static_cast<size_t>(k)];
      // A load reads the element found, or an empty stand-in, so that a missing element loads
      // as the empty one a save leaves out, and the document read never changes.
      ZXMLItem emptyShape(ZSurgeSieveSection::Numbered("Shape", k + 1));
      ZXMLItem emptyReset(ZSurgeSieveSection::Numbered("MIDIReset", k + 1));
      ZXMLItem* shape = ZModuleStorePart(context, emptyShape);
      lfo.Generator.Store(ZStoreContext{context.flags, shape});
      ZXMLItem* reset = ZModuleStorePart(context, emptyReset);
      lfo.MIDIReset.Store(ZStoreContext{context.flags, reset});
      if (context.IsStoring()) {
        SieveDropIfEmpty(root, shape);
        SieveDropIfEmpty(root, reset);
      }
    }
  }
  if (!IsEmbedded()) {
    const ZString analyzer("Analyzer13");
    if (context.IsStoring()) {
      Analyzer.Store(ZStoreContext{context.flags, root.GetOrAddSubItem(analyzer)});
    } else if (ZXMLItem* stored = root.FindSubItem(analyzer)) {
      Analyzer.Store(ZStoreContext{context.flags, stored});
    }
  }
  const ZString collapsed("CollapsedAnalyzerPanel");
  if (context.IsStoring()) {
    if (!CollapsedAnalyzerPanel) detail::SetAttribute(context, collapsed, ZVariant(false));
  } else {
    const ZVariant* stored = detail::FindAttribute(context, collapsed);
    CollapsedAnalyzerPanel = stored == nullptr || stored->GetBool();
  }
}
