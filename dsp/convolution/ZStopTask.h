#pragma once

#include "core/ZString.h"
#include "core/ZThreadPool.h"

// Takes the task off the process-wide pool when it is queued, or waits for it when it runs; the
// task is idle when this returns. When the pool fails to answer, the failure is reported under
// scope (a ZException silently) and the task's state word is waited for instead: its owner is
// about to reuse or free what the task reads.
void ZStopTask(ZTask& task, const ZString& scope) noexcept;

// [any thread, audio blocks too] Queues the task on the process-wide pool in the list (its
// priority); false when the pool refused it or failed, so that the caller asks again later.
bool ZQueueTask(ZTask& task, int32_t list) noexcept;

// [any thread, audio blocks too] Takes the task back off the process-wide pool when no worker
// has taken it, for the caller to run (true); false when a worker has it, or the pool was busy
// or failed.
bool ZTakeBackTask(ZTask& task) noexcept;
