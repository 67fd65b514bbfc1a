#include "modules/surgesieve/ZSurgeSieveState.h"

#include <algorithm>

#include "modules/surgesieve/ZSurgeSieve.h"

ZSurgeSieveState::~ZSurgeSieveState() {
  if (followed_ != nullptr) followed_->ForgetProcessState(this);
}

void ZSurgeSieveState::Prepare(const ZSurgeSieve& module, int32_t maxBlock) {
  revision = module.GetProgramRevision();
  programState.reset();
  const double rate = module.GetProcessingSampleRate();
  context.channels = std::max(module.ProcessChannelCount, 0);
  context.SetSampleRate(rate);
  context.time = 0.0;
  context.updateInterval = module.GetUpdateInterval();
  context.maxBlockLength = maxBlock;
  if (ZAlgorithmNode* program = module.GetProgram()) {
    programState = program->CreateState(context);
    program->PrepareState(context, *programState);
  }
  saturators.assign(static_cast<size_t>(context.channels), ZShaperAntialiasState{});
  maxBlock_ = maxBlock;
  streams.assign(static_cast<size_t>(kStreams) * static_cast<size_t>(maxBlock), 0.0f);
  frequencies.assign(static_cast<size_t>(maxBlock), 0.0);
}
