#pragma once

// The host side of a process call's lists: the events and the parameter changes a host fills
// for the plug-in and the lists it hands over for the plug-in's output. Events are kept as the
// plug-in or host gave them: a data event's bytes stay where they were.

#include <memory>
#include <vector>

#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3ParameterChanges.h"

namespace platform::vst3 {

class EventList final : public RefCounted<IEventList> {
 public:
  // Holds at most capacity events (none for a capacity below 1).
  explicit EventList(int32 capacity) : capacity_(capacity > 0 ? capacity : 0) {
    events_.reserve(static_cast<size_t>(capacity_));
  }

  void Clear() { events_.clear(); }

  tresult queryInterface(const TUID interfaceId, void** obj) override;
  int32 getEventCount() override { return static_cast<int32>(events_.size()); }
  // kInvalidArgument for an index without an event.
  tresult getEvent(int32 index, Event& e) override;
  // kResultFalse, and nothing added, when the list is full.
  tresult addEvent(Event& e) override;

 private:
  ~EventList() override = default;

  int32 capacity_;
  std::vector<Event> events_;
};

class ParameterValueQueue final : public RefCounted<IParamValueQueue> {
 public:
  explicit ParameterValueQueue(ParamID id) : id_(id) {}

  tresult queryInterface(const TUID interfaceId, void** obj) override;
  ParamID getParameterId() override { return id_; }
  int32 getPointCount() override { return static_cast<int32>(points_.size()); }
  // kResultFalse for an index without a point.
  tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  // Keeps the points in offset order; a point at an offset already taken replaces its value.
  tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

 private:
  ~ParameterValueQueue() override = default;

  struct Point {
    int32 offset;
    ParamValue value;
  };
  ParamID id_;
  std::vector<Point> points_;
};

class ParameterChanges final : public RefCounted<IParameterChanges> {
 public:
  ParameterChanges() = default;

  void Clear() { queues_.clear(); }

  tresult queryInterface(const TUID interfaceId, void** obj) override;
  int32 getParameterCount() override { return static_cast<int32>(queues_.size()); }
  // Null for an index without a queue.
  IParamValueQueue* getParameterData(int32 index) override;
  // The parameter's queue, made on first use; index receives its position.
  IParamValueQueue* addParameterData(const ParamID& id, int32& index) override;

 private:
  ~ParameterChanges() override = default;

  std::vector<InterfacePtr<ParameterValueQueue>> queues_;
};

}  // namespace platform::vst3
