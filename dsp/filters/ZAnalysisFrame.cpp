#include "dsp/filters/ZAnalysisFrame.h"

#include "dsp/filters/ZFFT.h"

void ZAnalysisFrame::SetSize(int32_t size) {
  ZFFT::CheckSize(size);
  const int32_t oldSize = size_;
  const int32_t oldKeep = keep_;
  size_ = size;
  UpdateKeep();
  if (size != window_.GetCount()) window_.Build(size, ZSignalWindow::kHann, true);
  if (size != oldSize || keep_ != oldKeep) Reset();
}

void ZAnalysisFrame::Reset() {
  readOffset_ = 0;
  fill_ = keep_;
}
