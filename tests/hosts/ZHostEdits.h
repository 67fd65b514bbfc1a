#pragma once
// The edit calls a test host records in their order (begin, value, end of a parameter), and what
// one parameter's calls add up to: the same reading for every adapter's test host.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ZHostEdit {
  char kind;  // 'b'egin, 'p'erform, 'e'nd
  uint32_t id;
  double value;
};

// What the host heard of one parameter from edit number `from` on: its begins, ends and values,
// the last value (NaN when none), and whether every value came inside a begin and its end.
struct ZHostHeard {
  int begins = 0;
  int ends = 0;
  int values = 0;
  double last = std::nan("");
  bool bracketed = true;
};

inline ZHostHeard HeardOfEdits(const std::vector<ZHostEdit>& edits, uint32_t id,
                               size_t from = 0) {
  ZHostHeard heard;
  bool open = false;
  for (size_t i = from; i < edits.size(); ++i) {
    const ZHostEdit& edit = edits[i];
    if (edit.id != id) continue;
    heard.begins += edit.kind == 'b' ? 1 : 0;
    heard.ends += edit.kind == 'e' ? 1 : 0;
    if (edit.kind == 'p') {
      ++heard.values;
      heard.last = edit.value;
      if (!open) heard.bracketed = false;
    }
    open = edit.kind == 'b' || (open && edit.kind != 'e');
  }
  return heard;
}
