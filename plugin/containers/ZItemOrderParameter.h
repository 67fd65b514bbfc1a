#pragma once
// ZItemOrderParameter: the "Order" parameter of a list container, its value the permutation
// number of a ZItemOrder (0 .. 12! - 1). Hosts show it and read it back as the order of its
// items by name, "Gate > Compressor > Amp"; without names (before the container gives them)
// it shows and reads the number.
//
// Threads: texts are asked on the host's and the editor's threads, never the audio thread. The
// names sit under a lock of their own, under which nothing else is taken.

#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ZString.h"
#include "plugin/parameters/ZParameterClasses.h"

class ZItemOrderParameter : public ZIntParameter {
 public:
  static constexpr char kSeparator[] = " > ";

  explicit ZItemOrderParameter(const ZValueRef<int32_t>& ref);

  // The items' names in item order (at most ZItemOrder::kCapacity are read).
  void SetItemNames(std::vector<ZString> names);

  ZString GetValueText() const override { return NormalizedToText(GetNormalized()); }
  // The names in the order that n picks, joined by kSeparator; a number beyond the orders of
  // the names' count (which the list reads modulo that count) as the number.
  ZString NormalizedToText(double n) const override;
  // Names joined by '>', spaces around them and case left aside; a name may be cut to a start
  // that no other name still to place shares, and the last one may be left unfinished (taking
  // the first such name: a text a host cut reads back to itself). Names left out follow in item
  // order. A name twice, or one that names no item, is refused. A plain number is read as the
  // permutation number.
  bool ReadNormalizedText(const ZString& text, double& normalized) const override;

 private:
  std::vector<ZString> Names() const;

  mutable std::mutex lock_;
  std::vector<ZString> names_;
};
