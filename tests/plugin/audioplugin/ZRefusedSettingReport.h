#pragma once
// What a load report says of a setting the memory budget refused.

#include <gtest/gtest.h>

#include <string>

// Whether report tells of told (a setting and its module, as the report quotes them) once, as
// refused for want of the instance's memory budget, for what the refusal names (the use, then
// what follows).
inline ::testing::AssertionResult RefusedOnce(
    const std::string& report, const std::string& told,
    const std::string& use = "its settings; it runs at ") {
  const size_t first = report.find(told);
  if (first == std::string::npos)
    return ::testing::AssertionFailure() << "not told: " << told << "\n" << report;
  if (report.find(told, first + 1) != std::string::npos)
    return ::testing::AssertionFailure() << "told twice: " << told << "\n" << report;
  const std::string refusal = " was refused: the instance would need more than 1024 MB for " + use;
  const size_t refused = report.find(refusal, first);
  if (refused == std::string::npos || report.find('\n', first) < refused)
    return ::testing::AssertionFailure() << "not a refusal: " << told << "\n" << report;
  return ::testing::AssertionSuccess();
}
