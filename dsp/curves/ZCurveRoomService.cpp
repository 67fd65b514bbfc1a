#include "dsp/curves/ZCurveRoomService.h"

#include <algorithm>

#include "dsp/curves/ZEnvelopeCurve.h"

ZCurveRoomService& ZCurveRoomService::Instance() {
  // Never destroyed: curves of objects that outlive static destruction still unregister.
  static ZCurveRoomService* const service = new ZCurveRoomService();
  return *service;
}

void ZCurveRoomService::Register(ZEnvelopeCurve& curve) {
  const std::lock_guard<std::mutex> running(running_);
  {
    const std::lock_guard<std::mutex> lock(curvesLock_);
    curves_.push_back(&curve);
  }
  if (!IsRunning()) StartOnRequest(kPeriodMs);
}

void ZCurveRoomService::Unregister(ZEnvelopeCurve& curve) {
  const std::lock_guard<std::mutex> lock(curvesLock_);
  const auto found = std::find(curves_.begin(), curves_.end(), &curve);
  if (found != curves_.end()) {
    *found = curves_.back();
    curves_.pop_back();
  }
}

void ZCurveRoomService::OnTimer() { ServeTick(); }

void ZCurveRoomService::Serve() {
  if (!requested_.exchange(false, std::memory_order_acq_rel)) return;
  const std::lock_guard<std::mutex> lock(curvesLock_);
  for (ZEnvelopeCurve* curve : curves_) curve->ServeRoom();
}

void ZCurveRoomService::ServeTick() {
  if (!requested_.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> lock(curvesLock_);
  // Read under the lock that an offline block's start takes after counting itself in.
  if (offlineBlocks_.load(std::memory_order_acquire) > 0) {
    // Asked again for a tick a period on, in case the render ends before it serves itself.
    RequestTick();
    return;
  }
  if (!requested_.exchange(false, std::memory_order_acq_rel)) return;
  for (ZEnvelopeCurve* curve : curves_) curve->ServeRoom();
}

ZCurveRoomService::OfflineBlock::OfflineBlock() {
  ZCurveRoomService& service = Instance();
  service.offlineBlocks_.fetch_add(1, std::memory_order_acq_rel);
  const std::lock_guard<std::mutex> tickEnded(service.curvesLock_);
}

ZCurveRoomService::OfflineBlock::~OfflineBlock() {
  Instance().offlineBlocks_.fetch_sub(1, std::memory_order_acq_rel);
}
