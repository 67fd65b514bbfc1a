#pragma once
// Runs a call that must throw ZException and returns the exception, so a test can check its
// message and code.

#include <gtest/gtest.h>

#include <functional>

#include "core/ZException.h"

inline ZException Caught(const std::function<void()>& call) {
  try {
    call();
  } catch (const ZException& e) {
    return e;
  }
  ADD_FAILURE() << "no ZException thrown";
  return ZException(ZString(), ZString(), -1);
}
