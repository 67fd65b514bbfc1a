#pragma once
// A parameter without a value of its own: it stands for item index of a source that exposes
// numbered values (an envelope's point coordinates, for instance) and forwards every value and
// text operation there with its index.

#include <cstdint>

#include "plugin/parameters/ZParameter.h"

// The numbered values a group of proxies stands for; index addresses one value of one item.
class ZGeneratorItemSource {
 public:
  virtual ~ZGeneratorItemSource() = default;

  // The processing side of value index (what rendering reads).
  virtual void SetProcessingValue(int32_t index, double normalized) = 0;
  // The value itself; false when there is no such item.
  virtual bool SetValue(int32_t index, double normalized) = 0;
  // [any thread] The processing side, read without a lock.
  virtual double GetNormalizedValue(int32_t index) const = 0;
  virtual double GetValue(int32_t index) const = 0;
  // [any thread] values[k] = GetValue(indexes[k]) for every k < count, read at once: a lock
  // GetValue takes is taken once for them all.
  virtual void GetValues(const int32_t* indexes, int32_t count, double* values) const = 0;
  // After the host table was built: the processing side takes the values.
  virtual void OnHostTableBuilt(int32_t index) = 0;
  virtual ZString GetName(int32_t index) const = 0;
  virtual ZString ValueToText(int32_t index, double normalized) const = 0;
  // False, normalized untouched, when the text spells no value of the item.
  virtual bool ReadValueText(int32_t index, const ZString& text, double& normalized) const = 0;
};

class ZIndexedProxyParameter final : public ZParameter {
 public:
  ZIndexedProxyParameter(ZGeneratorItemSource& source, int32_t index)
      : source_(source), index_(index) {}

  int32_t GetIndex() const { return index_; }
  SourceItem GetSourceItem() const override { return {&source_, index_}; }

  // Forwarded, then the proxy's own change.
  void Changed(double normalized) override;
  // Forwarded; a change is posted as the proxy's own.
  bool SetNormalized(double normalized) override;
  double GetAppliedNormalized() const override { return source_.GetNormalizedValue(index_); }
  double GetNormalized() const override { return source_.GetValue(index_); }
  void ApplyNow() override { source_.OnHostTableBuilt(index_); }
  ZString GetName(bool) const override { return source_.GetName(index_); }
  ZString NormalizedToText(double normalized) const override {
    return source_.ValueToText(index_, normalized);
  }
  bool ReadNormalizedText(const ZString& text, double& normalized) const override {
    return source_.ReadValueText(index_, text, normalized);
  }

 private:
  ZGeneratorItemSource& source_;
  int32_t index_;
};
