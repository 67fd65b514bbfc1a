#include "dsp/analysis/ZSpectrumChannel.h"

#include <algorithm>

namespace {

template <class T>
void UnlinkFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

ZSpectrumListener::~ZSpectrumListener() { StopListening(); }

void ZSpectrumListener::StopListening() {
  while (!channels_.empty()) channels_.back()->RemoveListener(*this);
}

ZSpectrumChannel::~ZSpectrumChannel() {
  while (!listeners_.empty()) RemoveListener(*listeners_.back());
}

void ZSpectrumChannel::AddListener(ZSpectrumListener& listener) {
  const ZLockGuard guard(lock_, true, true);
  if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) return;
  listeners_.push_back(&listener);
  listener.channels_.push_back(this);
}

void ZSpectrumChannel::RemoveListener(ZSpectrumListener& listener) {
  const ZLockGuard guard(lock_, true, true);
  UnlinkFrom(listeners_, &listener);
  UnlinkFrom(listener.channels_, this);
}
