#include "platform/vst3/Vst3HostLists.h"

#include <algorithm>

namespace platform::vst3 {

tresult EventList::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IEventList>(this, interfaceId, obj);
}

tresult EventList::getEvent(int32 index, Event& e) {
  if (index < 0 || index >= getEventCount()) return kInvalidArgument;
  e = events_[static_cast<size_t>(index)];
  return kResultOk;
}

tresult EventList::addEvent(Event& e) {
  if (getEventCount() >= capacity_) return kResultFalse;
  events_.push_back(e);
  return kResultOk;
}

tresult ParameterValueQueue::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IParamValueQueue>(this, interfaceId, obj);
}

tresult ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kResultFalse;
  sampleOffset = points_[static_cast<size_t>(index)].offset;
  value = points_[static_cast<size_t>(index)].value;
  return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  const auto at = std::lower_bound(
      points_.begin(), points_.end(), sampleOffset,
      [](const Point& point, int32 offset) { return point.offset < offset; });
  index = static_cast<int32>(at - points_.begin());
  if (at != points_.end() && at->offset == sampleOffset) {
    at->value = value;
  } else {
    points_.insert(at, {sampleOffset, value});
  }
  return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID interfaceId, void** obj) {
  return QueryInterface<IParameterChanges>(this, interfaceId, obj);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return queues_[static_cast<size_t>(index)].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (size_t i = 0; i < queues_.size(); ++i) {
    if (queues_[i]->getParameterId() == id) {
      index = static_cast<int32>(i);
      return queues_[i].get();
    }
  }
  queues_.push_back(InterfacePtr<ParameterValueQueue>::Adopt(new ParameterValueQueue(id)));
  index = getParameterCount() - 1;
  return queues_.back().get();
}

}  // namespace platform::vst3
