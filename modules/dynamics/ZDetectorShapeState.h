#pragma once
// What the dynamics and limiter modules keep beside their parameters about their detector's
// shapes: the true-hold switch, the attack and release shape modes and the custom attack and
// release shapes, with the stored keys they share.

#include <cstdint>

#include "dsp/dynamics/ZDetectorSettings.h"

class ZDynamicsDetector;
struct ZStoreContext;

struct ZDetectorShapeState {
  // "TrueHold": written only when set; a document without it loads off (see LimiterForm).
  void StoreTrueHold(const ZStoreContext& context);
  // "AttackMode" (written unless 3 "Fast"; absent, empty or unknown loads 3), "ReleaseMode"
  // (written unless 1 "Slow"; absent loads 1, empty or unknown 3), then the "CustomShapes"
  // element with "CustomAttackShape" and "CustomReleaseShape", each stored and loaded only while
  // its mode is a custom one. A shape is loaded aside and taken only when it loaded whole.
  void StoreShapes(const ZStoreContext& context, ZDynamicsDetector& detector);

  static bool IsCustomMode(int32_t mode) noexcept {
    return mode == kShapeCustom || mode == kShapeCustomLog;
  }

  bool TrueHold = true;
  // The limiter's stored form: "TrueHold" written only when off (absent loads on), both shape
  // modes always written, and a "CustomShapes" element left empty is removed again.
  bool LimiterForm = false;
  int32_t AttackMode = kShapeFast;
  int32_t ReleaseMode = kShapeFast;
};
