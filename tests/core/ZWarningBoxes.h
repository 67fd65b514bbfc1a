#pragma once
// Collects the warning boxes shown while it lives, instead of showing them.

#include <string>
#include <vector>

#include "platform/WarningBox.h"

class ZWarningBoxes {
 public:
  ZWarningBoxes()
      : previous_(platform::SetWarningBoxPresenter(
            [this](const std::string& text) { shown.push_back(text); })) {}
  ~ZWarningBoxes() { platform::SetWarningBoxPresenter(previous_); }
  ZWarningBoxes(const ZWarningBoxes&) = delete;
  ZWarningBoxes& operator=(const ZWarningBoxes&) = delete;

  std::vector<std::string> shown;

 private:
  platform::WarningBoxPresenter previous_;
};
