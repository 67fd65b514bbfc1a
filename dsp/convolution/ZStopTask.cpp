#include "dsp/convolution/ZStopTask.h"

#include "core/ZException.h"

void ZStopTask(ZTask& task, const ZString& scope) noexcept {
  try {
    ZThreadPool::Global().WaitForTask(&task);
    return;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(scope);
  }
  task.SpinWait(false);
}

bool ZQueueTask(ZTask& task, int32_t list) noexcept {
  try {
    return ZThreadPool::Global().AddTask(&task, list, true);
  } catch (...) {
    return false;
  }
}

bool ZTakeBackTask(ZTask& task) noexcept {
  try {
    return ZThreadPool::Global().TakeBack(&task);
  } catch (...) {
    return false;
  }
}
