#include "plugin/multiparameters/ZOrderControl.h"

#include <algorithm>
#include <cmath>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/containers/ZItemOrder.h"
#include "plugin/multiparameters/ZMultiParameter.h"

void ZOrderControl::SetItemCount(int32_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  itemCount_ = std::clamp(count, 0, kMaxItems);
  permutation_ = 0;
  items_.clear();
  switches_.clear();
  ComputeOrder();
}

bool ZOrderControl::AddItem(const ZString& caption, uint32_t color) {
  if (static_cast<int32_t>(items_.size()) >= kMaxItems) return false;
  items_.push_back(Item{caption, color});
  return true;
}

bool ZOrderControl::AddItemSwitch(ZParameter* parameter) {
  if (static_cast<int32_t>(switches_.size()) >= kMaxItems) return false;
  switches_.push_back(parameter);
  return true;
}

void ZOrderControl::ReadValue() {
  const double x = std::clamp(bound_.GetNormalized(), 0.0, 1.0);
  const std::lock_guard<std::mutex> hold(lock_);
  permutation_ = static_cast<int64_t>(std::nearbyint(x * kLastPermutation));
  ComputeOrder();
}

bool ZOrderControl::ToggleItemSwitch(int32_t item) {
  if (item < 0 || item >= static_cast<int32_t>(switches_.size())) return false;
  ZParameter* parameter = switches_[static_cast<size_t>(item)];
  if (parameter == nullptr) return false;
  const double x = parameter->GetNormalized() < 0.5 ? 1.0 : 0.0;
  parameter->SetNormalized(x);
  parameter->Changed(x);
  ZMultiParameter::UpdateAllControls(plugin_);
  plugin_.RepaintEditor();
  return true;
}

int32_t ZOrderControl::ItemCount() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return itemCount_;
}

int64_t ZOrderControl::PermutationNumber() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return permutation_;
}

std::vector<int32_t> ZOrderControl::Order() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return order_;
}

static_assert(ZOrderControl::kMaxItems <= ZItemOrder::kCapacity);

void ZOrderControl::ComputeOrder() {
  order_.resize(static_cast<size_t>(itemCount_));
  ZItemOrder::DecodeIndex(static_cast<int32_t>(permutation_), itemCount_, order_.data());
}
