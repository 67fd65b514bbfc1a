#pragma once
// Test support for the drawer's containment: a watch on the debug log and a drawer whose pixel
// loops fail the way a test asks.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "draw/ZDrawerToZBitmap.h"

inline std::vector<std::string>& Logged() {
  static std::vector<std::string> texts;
  return texts;
}

class LogWatch {
 public:
  LogWatch() {
    Logged().clear();
    ZSetDebugLogObserver([](const ZString& text) { Logged().push_back(text.ToUtf8()); });
  }
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;
  ~LogWatch() { ZSetDebugLogObserver(nullptr); }
};

// Its pixel loops fail the way a test asks.
class FailingDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  enum class Failure { None, Framework, Other } failure = Failure::None;
  int loops = 0;

 protected:
  void EnterLoop(const char*) override {
    ++loops;
    if (failure == Failure::Framework) throw ZException({}, ZString("stop"), 0);
    if (failure == Failure::Other) throw std::runtime_error("broken");
  }
};
