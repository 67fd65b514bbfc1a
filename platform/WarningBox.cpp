#include "platform/WarningBox.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct Presenter {
  std::mutex mutex;
  WarningBoxPresenter present;
};

Presenter& ThePresenter() {
  static Presenter presenter;
  return presenter;
}

}  // namespace

WarningBoxPresenter SetWarningBoxPresenter(WarningBoxPresenter presenter) {
  Presenter& current = ThePresenter();
  std::lock_guard lock(current.mutex);
  std::swap(current.present, presenter);
  return presenter;
}

void PresentWarningBox(const std::string& utf8Text) {
  WarningBoxPresenter present;
  {
    Presenter& current = ThePresenter();
    std::lock_guard lock(current.mutex);
    present = current.present;
  }
  if (present) {
    present(utf8Text);
    return;
  }
  std::fprintf(stderr, "Warning: %s\n", utf8Text.c_str());
  std::fflush(stderr);
}

}  // namespace platform
