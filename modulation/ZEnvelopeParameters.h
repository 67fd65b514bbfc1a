#pragma once
// The control points of an envelope as plug-in parameters: four per point (X, Y, curvature,
// smoothness) for up to 32 points, so that hosts can automate a drawn curve and modulation can
// move its points. The parameters are proxies: value index i is component i % 4 of point i / 4.
// Host and editor writes move the live points; processing writes move only the cached copies
// that rendering reads. A processing write inside an audio block only tries the envelope's lock:
// when it is busy the change is parked (the latest value per index) and applied before the next
// processing write or, at the latest, by the next thread that drains the parked notifications.
//
// The proxies exist while the envelope is "Assignable" or the process-wide option "ACM" is on;
// the host table must be built again after UpdateItems created or deleted them.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZParkedEventSource.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/base/ZPendingHostChanges.h"
#include "plugin/parameters/ZIndexedProxyParameter.h"

class ZEnvelope;
struct ZControlPoint;
struct ZEnvelopeChange;

class ZEnvelopeParameters : public ZGeneratorItemSource,
                            public ZParameterProvider,
                            public ZEventLinks {
 public:
  static constexpr int32_t kMaxPoints = 32;
  static constexpr int32_t kFrontPoints = 5;
  // Components of a point.
  enum : int32_t { kX = 0, kY = 1, kCurvature = 2, kSmoothness = 3 };

  ZEnvelopeParameters() = default;
  ~ZEnvelopeParameters() override;

  // Binds the group to the envelope under the group text name and follows its edits; with
  // registerGroup, the plug-in's host table takes the group's parameters. Called once.
  void Attach(ZAudioPluginBase* plugin, ZEnvelope* envelope, const ZString& name,
              bool registerGroup);
  // Creates or deletes the proxies as "Assignable" and "ACM" ask; true while they exist or when
  // they were just deleted.
  bool UpdateItems();
  // Whether the plug-in modulates any point parameter; false while the envelope is not
  // assignable.
  bool IsModulated(const ZAudioPluginBase& plugin) const;

  int32_t GetProxyCount() const { return static_cast<int32_t>(proxies_.size()); }
  ZIndexedProxyParameter& GetProxy(int32_t index) { return *proxies_[static_cast<size_t>(index)]; }
  // Given to every proxy as the plug-in version since which it exists.
  int32_t Version = 0;
  // The first kFrontPoints points' parameters go to the front of the host table.
  bool FrontOption = false;

  // Marks the envelope as bound to parameters and adds the proxies under the group text.
  void AddHostParameters(ZAudioPluginBase& plugin, const ZString& prefix) override;

  // [any thread; inside an audio block never waits]
  void SetProcessingValue(int32_t index, double normalized) override;
  bool SetValue(int32_t index, double normalized) override;
  double GetNormalizedValue(int32_t index) const override;
  // [off the audio thread] Wait for the envelope's lock.
  double GetValue(int32_t index) const override;
  void GetValues(const int32_t* indexes, int32_t count, double* values) const override;
  // Copies the live points into the cache.
  void OnHostTableBuilt(int32_t index) override;
  ZString GetName(int32_t index) const override;
  ZString ValueToText(int32_t index, double normalized) const override;
  bool ReadValueText(int32_t index, const ZString& text, double& normalized) const override;

 private:
  // Processing writes that found the envelope's lock busy in an audio block.
  class ParkedWrites final : public ZParkedEventSource {
   public:
    explicit ParkedWrites(ZEnvelopeParameters& owner);
    ~ParkedWrites() { LeaveParkedList(); }
    // [any thread; never waits, never allocates]
    void Post(int32_t index, double normalized) noexcept;
    // Hands each parked write to SetProcessingValue, in index order; the caller holds the lock.
    void Drain();

   private:
    void DeliverParked(uint32_t bits) override;

    ZEnvelopeParameters& owner_;
    ZPendingHostChanges writes_;
  };

  void OnEnvelopeChanged(ZEnvelopeChange* change);
  // The cache takes the live points and the revision advances; the caller holds the lock.
  void RefreshCache();
  // The point of value index when it exists, else null.
  const ZControlPoint* LivePoint(int32_t index) const;
  double ToNormalized(const ZControlPoint& point, int32_t component) const;
  // Writes component of value index into target (a live point or its cached copy), unless the
  // point's flags hold it; X stays between the live neighbours.
  void WriteComponent(ZControlPoint& target, int32_t index, double normalized) const;

  ZAudioPluginBase* plugin_ = nullptr;
  ZEnvelope* envelope_ = nullptr;
  ZString name_;
  bool registered_ = false;
  std::vector<std::unique_ptr<ZIndexedProxyParameter>> proxies_;
  ParkedWrites parked_{*this};
};
