#include "plugin/audioplugin/ZDelayLineList.h"

#include <algorithm>

void ResizeDelayLines(ZDelayLineList& list, int32_t count, int32_t length) {
  list.resize(static_cast<size_t>(std::max(count, 0)));
  for (std::unique_ptr<ZDelayLine>& line : list) {
    if (line == nullptr) line = std::make_unique<ZDelayLine>();
    line->SetLength(length);
  }
}
