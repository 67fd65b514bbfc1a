// Capture, cursors, the cursor position and drags out to other programs of ZWindowSystem.

#include "core/ZException.h"
#include "gui/ZCursorImage.h"
#include "gui/ZNativeWindow.h"
#include "gui/ZWindowClient.h"
#include "gui/ZWindowSystem.h"

void ZWindowSystem::SetCapture(ZWindowClient& window, bool on) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  services_.SetCapture(record->handle, on);
}

void ZWindowSystem::StartDragOut(ZWindowClient& window, const std::vector<ZString>& files) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  std::vector<std::string> paths;
  paths.reserve(files.size());
  for (const ZString& file : files) paths.push_back(file.ToUtf8());
  ZMessageLoopGuard guard(loopCounter_);
  services_.StartDragOut(record->handle, paths);
}

void ZWindowSystem::TrackMouseLeave(ZWindowClient& window, bool on) {
  ZNativeWindow* record = FindRecord(window);
  if (on && record != nullptr && record->handle != 0) services_.TrackMouseLeave(record->handle);
}

void ZWindowSystem::SetCursor(ZWindowClient& window, ZCursorImage* image, int32_t kind) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return;
  ZMessageLoopGuard guard(loopCounter_);
  if (classRegistered_ && kind >= 0 && kind <= 15) {
    services_.SetStandardCursor(record->handle, kind);
    return;
  }
  if (image == nullptr) return;
  if (ZSystemCursor* cached = image->Find(ZCursorImage::kSystemCursorTag)) {
    services_.SetImageCursor(record->handle, cached->Handle());
    return;
  }
  const std::vector<uint32_t> pixels = image->ThresholdedPixels();
  const platform::CursorHandle handle = services_.CreateImageCursor(
      pixels.data(), image->width, image->height, image->hotX, image->hotY);
  if (handle == 0) {
    throw ZException({}, "Could not create system cursor.", ZException::kGraphicsDeviceFailure);
  }
  services_.SetImageCursor(record->handle, handle);
  auto cursor = std::make_unique<ZSystemCursor>(services_, handle);
  // With every slot of the image taken the cursor is used uncached; the window keeps it until
  // the next one replaces it.
  if (auto left = image->Store(ZCursorImage::kSystemCursorTag, std::move(cursor))) {
    record->uncachedCursor = std::move(left);
  }
}

void ZWindowSystem::GetCursorPos(ZPoint& point) {
  ZMessageLoopGuard guard(loopCounter_);
  services_.CursorPos(point.x, point.y);
}

void ZWindowSystem::GetCursorPosInWindow(ZPoint& point, ZWindowClient& window) {
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) {
    point = ZPoint{};
    return;
  }
  ZMessageLoopGuard guard(loopCounter_);
  services_.CursorPos(point.x, point.y);
  services_.ScreenToClient(record->handle, point.x, point.y);
}

bool ZWindowSystem::SetCursorPos(ZWindowClient& window, ZPoint point) {
  if (!cursorWarping_) return false;
  ZNativeWindow* record = FindRecord(window);
  if (record == nullptr || record->handle == 0) return false;
  ZMessageLoopGuard guard(loopCounter_);
  services_.ClientToScreen(record->handle, point.x, point.y);
  ZPoint now;
  services_.CursorPos(now.x, now.y);
  if (now == point) return true;
  services_.WarpCursor(point.x, point.y);
  // The warp is no move of the user's.
  services_.DropPendingMoves(record->handle);
  return true;
}

void ZWindowSystem::GetMouseAndModifierState(uint8_t& state) {
  state = services_.MouseAndModifierState();
}
