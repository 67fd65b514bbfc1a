#include "plugin/audioplugin/ZDelayLineList.h"

#include <algorithm>

void ResizeDelayLines(ZDelayLineList& list, int32_t count, int32_t length) {
  list.resize(static_cast<size_t>(std::max(count, 0)));
  for (std::unique_ptr<ZDelayLine>& line : list) {
    if (line == nullptr) line = std::make_unique<ZDelayLine>();
    line->SetLength(length);
  }
}

void ResizeDelayLines(ZDelayLineList& list, int32_t count, int32_t length, int32_t reserve) {
  ResizeDelayLines(list, count, length);
  for (std::unique_ptr<ZDelayLine>& line : list) line->Reserve(reserve);
}

bool DelayLinesFit(const ZDelayLineList& list, int32_t count, int32_t length) noexcept {
  if (count <= 0) return true;
  if (list.size() < static_cast<size_t>(count)) return false;
  return std::all_of(list.begin(), list.end(), [length](const std::unique_ptr<ZDelayLine>& line) {
    return line->HasRoomFor(length);
  });
}

int64_t DelayLinesBytes(const ZDelayLineList& list) noexcept {
  int64_t bytes = 0;
  for (const std::unique_ptr<ZDelayLine>& line : list) bytes += line->GetDelayedBytes();
  return bytes;
}
