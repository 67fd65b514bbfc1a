#pragma once

// Reference counting and interface lookup shared by every object we hand to a VST3 host, and a
// counted pointer for the host's objects we keep.

#include <atomic>
#include <utility>

#include "platform/vst3/Vst3Base.h"

namespace platform::vst3 {

template <class Interface, class Object>
bool OfferInterface(Object* object, const TUID interfaceId, void** obj) {
  if (!Interface::iid.Matches(interfaceId)) return false;
  *obj = static_cast<Interface*>(object);
  return true;
}

// Answers a host's queryInterface from a fixed list: the first of Interfaces whose id matches, or
// the first interface itself when FUnknown is asked for. Why: an object with several interfaces
// has one FUnknown per interface, and the ABI wants one identity, the primary one. A positive
// answer adds a reference; a negative one stores null.
template <class Primary, class... Others, class Object>
tresult QueryInterface(Object* object, const TUID interfaceId, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (interfaceId != nullptr &&
      (OfferInterface<Primary>(object, interfaceId, obj) ||
       (OfferInterface<Others>(object, interfaceId, obj) || ...) ||
       OfferInterface<FUnknown>(static_cast<Primary*>(object), interfaceId, obj))) {
    object->addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// The atomic count of an object that the host shares: it starts at 1, the creator's reference,
// and the release that takes it to 0 deletes the object, which must therefore come from new.
// Derived classes answer queryInterface themselves (usually with QueryInterface above).
template <class... Interfaces>
class RefCounted : public Interfaces... {
 public:
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  // [any thread]
  uint32 addRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // [any thread]
  uint32 release() override {
    const uint32 left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32> count_{1};
};

// Holds one reference to a host object and gives it back when it goes.
template <class T>
class InterfacePtr {
 public:
  InterfacePtr() = default;
  InterfacePtr(const InterfacePtr& other) : InterfacePtr(Share(other.object_)) {}
  InterfacePtr(InterfacePtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  InterfacePtr& operator=(InterfacePtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~InterfacePtr() {
    if (object_ != nullptr) object_->release();
  }

  // Takes over a reference the caller already owns (a created object, a query's answer).
  static InterfacePtr Adopt(T* object) {
    InterfacePtr ptr;
    ptr.object_ = object;
    return ptr;
  }
  // Adds a reference of its own.
  static InterfacePtr Share(T* object) {
    if (object != nullptr) object->addRef();
    return Adopt(object);
  }

  // The object's interface U, or an empty pointer when it has none.
  template <class U>
  InterfacePtr<U> Query() const {
    void* found = nullptr;
    if (object_ == nullptr || object_->queryInterface(U::iid.data(), &found) != kResultOk) {
      return {};
    }
    return InterfacePtr<U>::Adopt(static_cast<U*>(found));
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace platform::vst3
