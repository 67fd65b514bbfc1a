#include "views/graph/ZEnvelopeMenuCommands.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZSharedRandom.h"
#include "views/graph/ZEnvelopeGraph.h"

ZEnvelopeMenuCommands::ZEnvelopeMenuCommands(ZEnvelopeGraph& layer, std::vector<int32_t> points)
    : layer_(layer), points_(std::move(points)) {}

void ZEnvelopeMenuCommands::RefillPoints() { layer_.GetWorkingPoints(points_); }

template <class Change>
bool ZEnvelopeMenuCommands::Edit(const char* name, Change&& change) {
  ZEnvelope* live = layer_.Envelope;
  if (live == nullptr) return false;
  try {
    {
      const ZLockGuard guard = ZLockGuard::FromPointer(live->GetLock(), true, false);
      aside_.ReservePoints(live->GetPointCount() + 1);
      aside_.CopyPointsFrom(*live);
    }
    // The list may be stale after a load behind the menu's back: never index past the copy.
    std::erase_if(points_, [&](int32_t i) { return i < 0 || i >= aside_.GetPointCount(); });
    change(aside_);
    {
      const ZLockGuard guard = ZLockGuard::FromPointer(live->GetLock(), true, true);
      live->SwapPoints(aside_);
    }
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException(ZString::FromCString(name));
    return false;
  }
  layer_.NotifyAll();
  return true;
}

void ZEnvelopeMenuCommands::SetGlobal(bool drawingMode, bool snapX, bool snapY) {
  ZEnvelope* e = layer_.Envelope;
  if (e == nullptr) return;
  e->DrawingMode = drawingMode;
  e->SnapToGridX = snapX;
  e->SnapToGridY = snapY;
  RefillPoints();
}

bool ZEnvelopeMenuCommands::StoreSnapUnits(int32_t axis, int32_t result) {
  ZEnvelope* e = layer_.Envelope;
  if (e == nullptr || result < 0) return false;
  (axis == 0 ? e->OverrideUnitsX : e->OverrideUnitsY) = result < 3 ? 0 : result;
  return true;
}

bool ZEnvelopeMenuCommands::SetLocked(bool on) {
  return SetPointFlag(ZControlPoint::kLocked, on);
}

bool ZEnvelopeMenuCommands::ClearPoints() {
  const bool done = Edit("ZEnvelopeGraphMenu::ExecuteMenu", [&](ZEnvelope& e) {
    constexpr uint8_t kFixed = ZControlPoint::kXFixed | ZControlPoint::kYFixed;
    // From the back, so the indices still to come stay valid.
    for (auto i = points_.rbegin(); i != points_.rend(); ++i)
      if ((e.GetPoint(*i).flags & kFixed) == 0) e.RemovePoint(*i, false);
  });
  if (done) RefillPoints();
  return done;
}

bool ZEnvelopeMenuCommands::Distribute() {
  return Edit("ZEnvelopeGraphMenu::OnDistribute", [&](ZEnvelope& e) {
    const size_t m = points_.size();
    if (m > 2) {
      const double first = e.GetPoint(points_.front()).x;
      const double last = e.GetPoint(points_.back()).x;
      for (size_t i = 1; i + 1 < m; ++i)
        e.GetPoint(points_[i]).x =
            static_cast<double>(i) * (last - first) / static_cast<double>(m - 1) + first;
    }
    e.SortPoints();
  });
}

double ZEnvelopeMenuCommands::DrawOffset() noexcept {
  constexpr uint64_t kRange = 0xFFFFFFFFull;
  const uint64_t u = ((ZSharedRandom::Draw() >> 16) & 0xFFFFFFFFull) % kRange;
  return static_cast<double>(u) * 2.0 / static_cast<double>(kRange) - 1.0;
}

bool ZEnvelopeMenuCommands::Randomize() {
  return Edit("ZEnvelopeGraphMenu::OnRandomize", [&](ZEnvelope& e) {
    const double span = e.MaxY - e.MinY;
    const double low = std::min(e.MinY, e.MaxY), high = std::max(e.MinY, e.MaxY);
    for (int32_t i = 0; i < e.GetPointCount(); ++i) {
      ZControlPoint& p = e.GetPoint(i);
      if (p.Is(ZControlPoint::kYFixed)) continue;
      p.y = std::clamp(p.y + DrawOffset() * 0.1 * span, low, high);
    }
    e.SortPoints();
    e.Update();
  });
}

bool ZEnvelopeMenuCommands::MirrorX() {
  const bool done = Edit("ZEnvelopeGraphMenu::OnInvertX", [&](ZEnvelope& e) {
    for (const int32_t i : points_) {
      ZControlPoint& p = e.GetPoint(i);
      if (!p.Is(ZControlPoint::kXFixed)) p.x = e.MaxX - p.x + e.MinX;
    }
    if (points_.size() > 1) {
      ZControlPoint& first = e.GetPoint(points_.front());
      ZControlPoint& last = e.GetPoint(points_.back());
      if (first.Is(ZControlPoint::kXFixed) && last.Is(ZControlPoint::kXFixed))
        std::swap(first.y, last.y);
    }
    e.SortPoints();
    e.Update();
  });
  if (done) RefillPoints();
  return done;
}

bool ZEnvelopeMenuCommands::MirrorY() {
  return Edit("ZEnvelopeGraphMenu::OnInvertY", [&](ZEnvelope& e) {
    for (const int32_t i : points_) {
      ZControlPoint& p = e.GetPoint(i);
      if (!p.Is(ZControlPoint::kYFixed)) p.y = e.MaxY - p.y + e.MinY;
    }
  });
}

bool ZEnvelopeMenuCommands::SetType(int32_t type) {
  if (type < 0 || type >= ZControlPoint::kTypeCount) return false;
  return Edit("ZEnvelopeGraphMenu::OnCurvatureChange", [&](ZEnvelope& e) {
    for (const int32_t i : points_) e.GetPoint(i).type = type;
  });
}

bool ZEnvelopeMenuCommands::ClearCurvature() {
  return Edit("ZEnvelopeGraphMenu::OnClearCurvature", [&](ZEnvelope& e) {
    for (const int32_t i : points_) {
      e.GetPoint(i).curvatureX = 0.0;
      e.GetPoint(i).curvature = 0.0;
    }
  });
}

bool ZEnvelopeMenuCommands::SetPointFlag(uint8_t flag, bool on) {
  const char* name = flag == ZControlPoint::kLocked ? "ZEnvelopeGraphMenu::OnLockChange"
                     : flag == ZControlPoint::kLockSides
                         ? "ZEnvelopeGraphMenu::OnLockSidesChange"
                     : flag == ZControlPoint::kProportional
                         ? "ZEnvelopeGraphMenu::OnProportionalChange"
                         : "ZEnvelopeGraphMenu::OnIntegralCurvature";
  return Edit(name, [&](ZEnvelope& e) {
    for (const int32_t i : points_) {
      uint8_t& flags = e.GetPoint(i).flags;
      flags = static_cast<uint8_t>(on ? flags | flag : flags & ~flag);
    }
  });
}

bool ZEnvelopeMenuCommands::SetFasterSmoothing(bool on) {
  return Edit("ZEnvelopeGraphMenu::OnSmoothnessCheckChange", [&](ZEnvelope& e) {
    for (const int32_t i : points_) e.GetPoint(i).smoothingType = on ? 1 : 0;
  });
}

bool ZEnvelopeMenuCommands::ClearSmoothing() {
  return Edit("ZEnvelopeGraphMenu::OnClearSmoothing", [&](ZEnvelope& e) {
    for (const int32_t i : points_) {
      e.GetPoint(i).smoothX1 = 0.0;
      e.GetPoint(i).smoothX2 = 0.0;
    }
  });
}

bool ZEnvelopeMenuCommands::MakeStairs(int32_t count, const double* values) {
  if (count < 1 || count > static_cast<int32_t>(std::size(layer_.StepValues))) return false;
  const bool done = Edit("ZEnvelopeGraphMenu::OnStepSequencer", [&](ZEnvelope& e) {
    const int32_t old = e.GetPointCount();
    const uint8_t firstFixed = old > 0 ? e.GetPoint(0).flags & ZControlPoint::kXFixed : 0;
    const uint8_t lastFixed = old > 1 ? e.GetPoint(old - 1).flags & ZControlPoint::kXFixed : 0;
    e.RemoveAllPoints();
    for (int32_t i = 0; i <= count; ++i) {
      ZControlPoint p(i * (e.MaxX - e.MinX) / count + e.MinX, values[std::min(i, count - 1)],
                      0.0);
      p.type = ZControlPoint::kStairs;
      e.PushPoint(p);
    }
    auto setFixed = [](ZControlPoint& p, uint8_t fixed) {
      p.flags = static_cast<uint8_t>((p.flags & ~ZControlPoint::kXFixed) | fixed);
    };
    setFixed(e.GetPoint(0), firstFixed);
    setFixed(e.GetPoint(count), lastFixed);
  });
  if (done) RefillPoints();
  return done;
}
