#include "dsp/analysis/ZSharedHannWindow.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

const ZSharedHannWindow& ZSharedHannWindow::Get(int32_t size) {
  static std::mutex lock;
  static std::map<int32_t, std::unique_ptr<const ZSharedHannWindow>> windows;
  const std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<const ZSharedHannWindow>& kept = windows[size];
  if (kept == nullptr) {
    auto window = std::make_unique<ZSharedHannWindow>();
    window->values.resize(static_cast<size_t>(size));
    double sum = 0.0;
    for (int32_t i = 0; i < size; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / size);
      window->values[static_cast<size_t>(i)] = static_cast<float>(w);
      sum += w;
    }
    window->gain = 2.0 / sum;
    kept = std::move(window);
  }
  return *kept;
}
