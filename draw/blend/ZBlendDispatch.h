#pragma once
// Resolves a blend mode once per call: visit is called with std::integral_constant<ZBlendMode,
// M> for the mode M, so that a loop written against it is instantiated once per mode with that
// mode's arithmetic inline. Returns false, without calling visit, for a mode outside 1..26.

#include <type_traits>
#include <utility>

#include "draw/blend/ZBlendMode.h"

namespace ZBlend::detail {
template <class Visit, ZBlendMode... I>
bool DispatchMode(ZBlendMode mode, Visit& visit, std::integer_sequence<ZBlendMode, I...>) {
  return ((mode == I + 1 ? (visit(std::integral_constant<ZBlendMode, I + 1>{}), true) : false) ||
          ...);
}
}  // namespace ZBlend::detail

template <class Visit>
bool ZWithBlendMode(ZBlendMode mode, Visit&& visit) {
  if (!ZBlendModes::Draws(mode)) return false;
  return ZBlend::detail::DispatchMode(mode, visit,
                                      std::make_integer_sequence<ZBlendMode, ZBlendModes::Last>{});
}
