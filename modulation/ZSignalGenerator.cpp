#include "modulation/ZSignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/ZAudioThreadScope.h"
#include "core/ZGlobalEventLock.h"
#include "core/ZLockable.h"
#include "core/ZSharedRandom.h"
#include "core/ZStringFormatter.h"
#include "modulation/ZSignalShapes.h"
#include "plugin/audioplugin/ZDeferredRedesign.h"
#include "plugin/presets/ZPresetManager.h"
#include "values/ZValueTextReaders.h"

namespace {

std::atomic<bool> gShowHighlightPosition{true};

}  // namespace

uint32_t ZSignalGenerator::DrawSeed() {
  const auto seed = static_cast<uint32_t>(ZSharedRandom::Draw() >> 16);
  return seed == 0xFFFFFFFFu ? 0u : seed;
}

ZSignalTableView::ZSignalTableView(ZSignalTableView&& other) noexcept
    : points_(other.points_), ratio_(other.ratio_), scale_(other.scale_), pins_(other.pins_) {
  other.pins_ = nullptr;
}

ZSignalTableView::~ZSignalTableView() {
  if (pins_ != nullptr) pins_->fetch_sub(1);
}

double ZSignalTableView::Lookup(double x) const noexcept {
  double p = x * scale_;
  // Beyond 2^52 every double is whole; a larger or non-number position reads point 0.
  if (!(std::fabs(p) < 0x1p52)) p = 0.0;
  const double whole = std::floor(p);
  const auto fr = static_cast<float>(p - whole);
  const auto i = static_cast<int32_t>(static_cast<int64_t>(whole) & (ZSignalGenerator::kTableSize - 1));
  const float a = points_[i];
  return a + (points_[i + 1] - a) * fr;
}

ZSignalGenerator::Scratch::Scratch() {
  // Everything rendering needs is made here, so that no render allocates.
  smoothing.Reserve(256.0, kTableSize);
  fft.SetDivideInverse(false);
  // An unscaled inverse sounds a bin of amplitude A as 2A: halve it.
  fft.SetScale(0.5f);
  fft.SetSize(kTableSize);
  fft.Forward(r.data());
}

struct ZSignalGenerator::SharedWork {
  std::mutex lock;
  Scratch scratch;
};

ZSignalGenerator::SharedWork& ZSignalGenerator::Shared() {
  static SharedWork shared;
  return shared;
}

ZSignalGenerator::WorkScope::WorkScope(ZSignalGenerator& generator) : generator_(generator) {
  if (generator.work_ != nullptr) return;
  if (generator.scratch_ == nullptr && generator.room_ == RenderRoom::Held) {
    generator.scratch_ = std::make_unique<Scratch>();
    generator.hasScratch_.store(true, std::memory_order_release);
  }
  if (generator.scratch_ != nullptr) {
    generator.work_ = generator.scratch_.get();
  } else {
    SharedWork& shared = Shared();
    shared.lock.lock();
    borrowed_ = true;
    generator.work_ = &shared.scratch;
  }
  opened_ = true;
}

ZSignalGenerator::WorkScope::~WorkScope() {
  if (!opened_) return;
  generator_.work_ = nullptr;
  if (borrowed_) Shared().lock.unlock();
}

ZSignalGenerator::ZSignalGenerator(RenderRoom room)
    : scratch_(room == RenderRoom::Held ? std::make_unique<Scratch>() : nullptr),
      room_(room),
      lock_(&ownLock_) {
  if (scratch_ != nullptr) MakeTables();
  hasScratch_.store(scratch_ != nullptr, std::memory_order_release);
  SetLock(nullptr);
  ResetSettings(false);
  customCurve_.Build(Settings.CustomShape, false, true);
  transformCurve_.Build(Settings.Transform, false, true);
  amplitudeCurve_.Build(Settings.AmplitudeTransform, false, true);
  CopyBackSettings();
  Update();
  ShareConstructionTable();
  // The first render publishes a table of its own and leaves this one unset (or unmade); a mode
  // that renders nothing keeps it published, silent.
  if (published_.load() == 0) {
    if (tables_[0] == nullptr) tables_[0] = std::make_unique_for_overwrite<Table>();
    tables_[0]->points.fill(0.0f);
  }
  presets_ = std::make_unique<ZPresetManager>();
  presets_->SetFolder(this, ZString(kPresetFolder), nullptr, ZString());
  presets_->SetIdentity(&PresetIdentity);
  presets_->PresetLoaded.AddListener(this, &ZSignalGenerator::OnPresetLoaded);
}

ZSignalGenerator::~ZSignalGenerator() = default;

void ZSignalGenerator::SetLock(ZLockable* lock) noexcept {
  ZLockable* const target = lock != nullptr ? lock : &ownLock_;
  // Every set-up points it again at the same lock while renders and editors read it: only a
  // change (before processing starts) writes.
  if (target == lock_ && Settings.CustomShape.GetLock() == target) return;
  lock_ = target;
  // Envelope editors take the envelope's lock: the generator's, so that they write under it too.
  for (ZEnvelope* envelope :
       {&Settings.CustomShape, &Settings.Transform, &Settings.AmplitudeTransform})
    envelope->SetLock(lock_);
}

ZWaitOrTryLockGuard ZSignalGenerator::LockSettings() const {
  return ZWaitOrTryLockGuard(lock_, !ZAudioThreadScope::Active(), true);
}

ZString ZSignalGenerator::GetShapeText(double shape) {
  if (!(shape >= 0.0)) shape = 0.0;
  shape = std::min(shape, 15.0);
  int32_t i = static_cast<int32_t>(std::floor(shape));
  int32_t p = static_cast<int32_t>(std::lround(100.0 * (shape - i)));
  if (i >= 15) {
    i = 14;
    p = 100;
  }
  if (p >= 100) return ZString::FromCString(ZSignalShapes::GetName(i + 1));
  if (p <= 0) return ZString::FromCString(ZSignalShapes::GetName(i));
  ZStringFormatter text(ZString("{0}% {1}, {2}% {3}"));
  text.AppendInt(100 - p)
      .AppendString(ZString::FromCString(ZSignalShapes::GetName(i)))
      .AppendInt(p)
      .AppendString(ZString::FromCString(ZSignalShapes::GetName(i + 1)));
  return text.GetOutput();
}

namespace {

// The index of the built-in shape of that name; -1 for none.
int32_t ShapeIndexOf(const ZString& name) {
  for (int32_t i = 0; i < ZSignalShapes::kTableCount; ++i)
    if (IsTextNoCase(name, ZString::FromCString(ZSignalShapes::GetName(i)))) return i;
  return -1;
}

// "<p>% <name>": the share p of a built-in shape.
bool ReadShapeShare(const ZString& text, double& percent, int32_t& index) {
  const int32_t mark = text.FindNoCase(ZString("% "), 0);
  if (mark < 0 || !ReadPlainNumber(text.Mid(0, mark), percent)) return false;
  index = ShapeIndexOf(text.Mid(mark + 2, text.Length() - mark - 2));
  return index >= 0;
}

}  // namespace

bool ZSignalGenerator::ReadShapeText(const ZString& text, double& shape) {
  const int32_t named = ShapeIndexOf(text);
  if (named >= 0) {
    shape = named;
    return true;
  }
  const int32_t comma = text.FindNoCase(ZString(", "), 0);
  if (comma < 0) return false;
  double firstShare = 0.0;
  double secondShare = 0.0;
  int32_t first = 0;
  int32_t second = 0;
  if (!ReadShapeShare(text.Mid(0, comma), firstShare, first) ||
      !ReadShapeShare(text.Mid(comma + 2, text.Length() - comma - 2), secondShare, second) ||
      second != first + 1)
    return false;
  shape = first + secondShare * 0.01;
  return true;
}

void ZSignalGenerator::ResetSettings(bool apply) {
  {
    const ZLockGuard guard(*lock_, true, true);
    Settings.Reset(DrawSeed());
    LiveShape = ShapeSettings();
    LiveHarmonics = HarmonicSettings();
    loadedSample_.Free();
    resampledPeriod_.Free();
  }
  if (!apply) return;
  CopyBackSettings();
  Update();
}

void ZSignalGenerator::CopyBackSettings() {
  const ZWaitOrTryLockGuard guard = LockSettings();
  if (!guard.Held()) return;
  LiveShape = Settings.Shape;
  LiveHarmonics = Settings.Harmonics;
}

int32_t ZSignalGenerator::FreeTable(bool wait) {
  for (;;) {
    const int32_t published = published_.load();
    for (int32_t i = 0; i < 3; ++i) {
      const Table* table = tables_[static_cast<size_t>(i)].get();
      if (i != published && table != nullptr && table->pins.load() == 0) return i;
    }
    if (!wait) return -1;
    for (int32_t i = 0; i < 3; ++i) {
      std::unique_ptr<Table>& table = tables_[static_cast<size_t>(i)];
      if (i != published && table == nullptr) {
        table = std::make_unique_for_overwrite<Table>();
        return i;
      }
    }
    std::this_thread::yield();
  }
}

ZSignalGenerator::Table& ZSignalGenerator::SharedTable(const Table* first) {
  // Trivially destroyed, so that generators in static objects may read it to the end.
  static Table shared;
  static const bool filled = [first] {
    shared.points = first->points;
    shared.ratio = first->ratio;
    shared.scale = first->scale;
    return true;
  }();
  static_cast<void>(filled);
  return shared;
}

ZSignalGenerator::Table& ZSignalGenerator::TableAt(int32_t index) const {
  // Published only once filled.
  if (index == kSharedTable) return SharedTable(nullptr);
  return *tables_[static_cast<size_t>(index)];
}

void ZSignalGenerator::ShareConstructionTable() {
  // A generator with room keeps its tables for renders on the audio thread.
  if (scratch_ != nullptr) return;
  const int32_t index = published_.load();
  if (index == 0) return;
  std::unique_ptr<Table>& own = tables_[static_cast<size_t>(index)];
  const Table& shared = SharedTable(own.get());
  if (std::memcmp(shared.points.data(), own->points.data(), sizeof(own->points)) != 0 ||
      shared.ratio != own->ratio || shared.scale != own->scale)
    return;
  // Called while constructing only: no reader can hold the own table yet. A later call could
  // free a table that a reader pinned between the render's publication and this.
  published_.store(kSharedTable);
  own.reset();
}

void ZSignalGenerator::MakeTables() {
  for (std::unique_ptr<Table>& table : tables_)
    if (table == nullptr) table = std::make_unique_for_overwrite<Table>();
}

void ZSignalGenerator::ReserveRender() {
  ZLockGuard guard(*lock_, true, true);
  const ZLockGuard render(renderLock_, true, true);
  if (scratch_ != nullptr) return;
  MakeTables();
  scratch_ = std::make_unique<Scratch>();
  hasScratch_.store(true, std::memory_order_release);
}

void ZSignalGenerator::ReleaseRender() {
  ZLockGuard guard(*lock_, true, true);
  const ZLockGuard render(renderLock_, true, true);
  hasScratch_.store(false, std::memory_order_release);
  scratch_.reset();
}

bool ZSignalGenerator::RenderAndPublish(bool wait) {
  const ZWaitOrTryLockGuard render(&renderLock_, wait, true);
  if (!render.Held()) return false;
  source_ = &Settings;
  const int32_t mode = Settings.Mode;
  // Another mode renders nothing: the published table stays.
  if (mode != ZSignalGeneratorSettings::kModeNormal &&
      mode != ZSignalGeneratorSettings::kModeHarmonics)
    return true;
  const bool spectrum = spectrumChanged_.exchange(false);
  if (RenderTable(wait, LiveShape, LiveHarmonics,
                  spectrum && mode == ZSignalGeneratorSettings::kModeHarmonics))
    return true;
  if (spectrum) spectrumChanged_.store(true);
  return false;
}

bool ZSignalGenerator::RenderTable(bool wait, ShapeSettings& shape, HarmonicSettings& harmonics,
                                   bool spectrum) {
  const int32_t mode = source_->Mode;
  if (mode != ZSignalGeneratorSettings::kModeNormal &&
      mode != ZSignalGeneratorSettings::kModeHarmonics)
    return true;
  if (scratch_ == nullptr && !wait) return false;
  const WorkScope work(*this);
  const int32_t index = FreeTable(wait);
  if (index < 0) return false;
  Table& table = *tables_[static_cast<size_t>(index)];
  float* cycle = table.Cycle();
  if (mode == ZSignalGeneratorSettings::kModeHarmonics) {
    if (spectrum) BuildSpectrum(harmonics, *source_);
    RenderHarmonics(cycle, harmonics);
  } else {
    RenderNormal(cycle, shape);
  }
  if (source_->Interpolate10) {
    cycle[-1] = cycle[kTableSize - 1];
    cycle[kTableSize] = cycle[0];
    cycle[kTableSize + 1] = cycle[1];
  } else {
    cycle[-1] = cycle[0];
    cycle[kTableSize] = cycle[kTableSize - 1];
    cycle[kTableSize + 1] = cycle[kTableSize - 1];
  }
  table.ratio = 1.0;
  table.scale = kTableSize;
  published_.store(index);
  return true;
}

void ZSignalGenerator::PostUpdated(bool wait) {
  // The audio thread posts only when the global event lock is free at once; the GUI learns of
  // the render at the next one.
  const bool locking = !wait && IsGlobalEventLockEnabled();
  if (locking && !GlobalEventCriticalSection().Lock(false, true, false)) return;
  {
    ZGlobalEventGuard guard;
    if (EventUpdated.ListenerCount() > 0 && EventUpdated.PendingCount() == 0)
      EventUpdated.Post(&ZEventQueue::Global(), ZSignalGeneratorEvent{nullptr, this, -1});
  }
  if (locking) GlobalEventCriticalSection().Unlock(true);
}

void ZSignalGenerator::Update() {
  {
    ZLockGuard guard(*lock_, true, true);
    RenderAndPublish(true);
  }
  PostUpdated(true);
}

bool ZSignalGenerator::UpdateIfChanged() noexcept {
  if (deferredRender_ != nullptr) return HandOverChange();
  if (!changed_.exchange(false)) return false;
  try {
    bool rendered;
    {
      ZTryLockGuard guard(*lock_, true);
      rendered = guard.Held() && RenderAndPublish(false);
    }
    if (rendered) {
      PostUpdated(false);
      return true;
    }
  } catch (...) {
    // Keep the last table and try again at the next block.
  }
  changed_.store(true);
  return false;
}

void ZSignalGenerator::RenderPreview(float* out) {
  ZLockGuard guard(*lock_, true, true);
  const ZLockGuard render(renderLock_, true, true);
  source_ = &Settings;
  const WorkScope work(*this);
  if (Settings.Mode == ZSignalGeneratorSettings::kModeHarmonics) {
    if (spectrumChanged_.exchange(false)) BuildSpectrum(Settings.Harmonics, Settings);
    RenderHarmonics(out, Settings.Harmonics);
  } else if (Settings.Mode == ZSignalGeneratorSettings::kModeNormal) {
    RenderNormal(out, Settings.Shape);
  }
}

ZSignalTableView ZSignalGenerator::ReadTable() const {
  for (;;) {
    const int32_t index = published_.load();
    Table& table = TableAt(index);
    table.pins.fetch_add(1);
    // A render may have published another table meanwhile and be writing this one.
    if (published_.load() == index)
      return ZSignalTableView(table.Cycle(), table.ratio, table.scale, &table.pins);
    table.pins.fetch_sub(1);
  }
}

double ZSignalGenerator::Lookup(double x) const { return ReadTable().Lookup(x); }

void ZSignalGenerator::MarkChanged(bool spectrumChanged) {
  changed_.store(true);
  spectrumChanged_.store(spectrumChanged);
  const ZGlobalEventNoticeGuard guard;
  if (guard.Held() && EventChanged.ListenerCount() > 0 && EventChanged.PendingCount() == 0)
    EventChanged.Post(&ZEventQueue::Global(), ZSignalGeneratorEvent{nullptr, this, -1});
}

bool ZSignalGenerator::GetShowHighlightPosition() noexcept { return gShowHighlightPosition.load(); }

void ZSignalGenerator::SetShowHighlightPosition(bool show) noexcept {
  gShowHighlightPosition.store(show);
}
