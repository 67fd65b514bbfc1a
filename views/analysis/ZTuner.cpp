#include "views/analysis/ZTuner.h"

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZAnalysisTaps.h"

// What the tap's slot holds: forwards to the tuner while it lives (the tuner empties the slot
// before it goes).
class ZTuner::TapFeed : public ZPitchDisplay {
 public:
  explicit TapFeed(ZTuner& tuner) : tuner_(tuner) {}
  void Setup(double sampleRate) override { tuner_.SetSampleRate(sampleRate); }
  void ProcessAudio(const float* samples, int32_t count) override {
    tuner_.ProcessAudio(samples, count);
  }
  void Invalidate() override { tuner_.InvalidateArea(tuner_.clientRect); }
  const ZTuner* Tuner() const noexcept { return &tuner_; }

 private:
  ZTuner& tuner_;
};

ZTuner::ZTuner(ZControl* parent, const ZString& id)
    : ZTunerDisplay(parent, id, &analyzer_, &detector_) {
  detector_.SetSettings(&GetSettings());
  analyzer_.SetSettings(&GetSettings());
  analyzer_.UpdateTargets();
}

ZTuner::~ZTuner() { Detach(); }

void ZTuner::Detach() {
  if (displays_ == nullptr) return;
  std::unique_ptr<ZPitchDisplay> mine;
  {
    const ZLockGuard lock(displays_->displayLock, true, true);
    auto& slot = displays_->pitchDisplays[static_cast<size_t>(tap_)];
    const auto* feed = dynamic_cast<const TapFeed*>(slot.get());
    if (feed != nullptr && feed->Tuner() == this) mine = std::move(slot);
  }
  displays_ = nullptr;
  tap_ = -1;
}

int32_t ZTuner::Configure(ZXMLItem& element) {
  static const ZXMLKey kSource("source");
  static const ZXMLKey kNotes("notes");
  static const ZXMLKey kPolyTuner("polytuner");
  const int32_t source = element.HasAttribute(kSource) ? element.GetAttribute().GetInt() : 0;
  if (source < 1 || source > 16) throw ZException({}, ZString(kInvalidSource), ZException::kGeneral);

  if (element.HasAttribute(kNotes)) {
    ZStringArray items;
    element.GetAttribute().ToString().Split(u',', items, ZString());
    ZPitchDetectionSettings& s = GetSettings();
    // The described strings are 1 to 6; strings 0 and 7 keep their notes.
    for (int32_t k = 0; k < std::min(items.Count(), kDescribedNotes); ++k) {
      const double note = items[k].ToNumber();
      s.Notes[static_cast<size_t>(k + 1)] =
          static_cast<int32_t>(std::clamp(note == note ? note : -1.0, -1.0, 127.0));
    }
    analyzer_.UpdateTargets();
  }
  uint8_t flags = GetLayoutFlags();
  if (element.HasAttribute(kPolyTuner) && element.GetAttribute().GetInt() == 0) flags |= kNoPolyView;
  flags = static_cast<uint8_t>((flags & ~(kColumns | kOwnFonts)) | kOwnFonts);
  SetLayoutFlags(flags);
  controlType = kNoBackground;
  return source - 1;
}

void ZTuner::AttachToTap(ZAnalysisDisplays& displays, int32_t tap) {
  if (tap < 0 || tap >= ZAnalysisDisplays::kSlotCount)
    throw ZException({}, ZString(kInvalidSource), ZException::kGeneral);
  Detach();
  std::unique_ptr<ZPitchDisplay> feed = std::make_unique<TapFeed>(*this);
  {
    const ZLockGuard lock(displays.displayLock, true, true);
    // What held the slot goes after the lock is released.
    displays.pitchDisplays[static_cast<size_t>(tap)].swap(feed);
  }
  displays_ = &displays;
  tap_ = tap;
}

void ZTuner::ProcessAudio(const float* samples, int32_t count) noexcept {
  const ZPitchDetectionSettings& s = GetSettings();
  const bool mono = s.TunerEnabled;
  if (mono) {
    const ZTryLockGuard lock(detector_.GetLock(), true);
    if (lock.Held()) detector_.Feed(samples, count);
  }
  if (s.PolyTunerEnabled || (mono && (GetLayoutFlags() & kNoPolyView) != 0))
    analyzer_.Feed(samples, count);
}

void ZTuner::SetSampleRate(double rate) {
  analyzer_.UpdateTargets();
  detector_.SetSampleRate(rate);
  analyzer_.SetSampleRate(rate);
}
