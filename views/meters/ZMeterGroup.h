#pragma once
// ZMeterGroup: the gain-reduction display of a dynamics module: one gain-reduction source, a
// level meter (bars) and a graph meter (curve) built together under two names, registered with
// the module's meter host (which owns them from then on), fed through the host's gates, and the
// level meter's context menu.
//
// Threads: the feeds [audio thread]; everything else [GUI thread].

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "core/ZFeedGate.h"
#include "core/ZString.h"
#include "gui/ZControl.h"

class ZGainReductionSource;
class ZGraphMeter;
class ZLevelMeter;
class ZMenu;
class ZMeters;

class ZMeterGroup : public ZEventLinks {
 public:
  static constexpr int32_t kConstantChunk = 64;

  ZMeterGroup();
  ~ZMeterGroup() override;

  void Create(const ZString& levelName, const ZString& graphName) { Build(levelName, graphName); }
  void Build(const ZString& levelName, const ZString& graphName);
  // The host takes the three objects over.
  void Register(ZMeters& host);
  // Forgets the objects and the registration (the host keeps them); returns once no feed uses
  // them, so the host may free them.
  void Detach() noexcept;
  void SetVisible(bool visible);
  void SetColor(uint32_t color);
  void SetColorSettable(bool settable);
  void SetTextA(const ZString& text);
  void SetTextB(const ZString& text);
  void SetActive(bool active);
  // [audio thread] Only while registered and the host wants the data.
  void FeedChannel(int32_t channel, const float* data, int32_t count);
  void FeedConstant(int32_t channel, float value, int32_t count);
  void FeedBlock(const float* const* channels, int32_t count, int32_t channelCount);
  void AddMenuItems(ZMenu& menu);
  bool OnMenuCommand(ZMenu* menu, int32_t command);

  bool IsRegistered() const noexcept { return gate_.IsOpen(); }
  ZGainReductionSource* Source() const noexcept { return source_; }
  ZLevelMeter* LevelMeter() const noexcept { return levelMeter_; }
  ZGraphMeter* GraphMeter() const noexcept { return graphMeter_; }
  ZMenu* OpenMenu() const noexcept { return menu_.get(); }
  // The level meter's context menu closed with command.
  void OnMenuClosed(int32_t command);

 private:
  // Inside a use of the gate.
  bool ShouldFeed() const;
  void OnMeterEvent(ZControlEventPayload* payload);

  std::unique_ptr<ZMenu> menu_;
  ZControl* menuControl_ = nullptr;
  ZFeedGate gate_;
  // Owned until Register, then the host's.
  std::unique_ptr<ZGainReductionSource> ownSource_;
  std::unique_ptr<ZLevelMeter> ownLevelMeter_;
  std::unique_ptr<ZGraphMeter> ownGraphMeter_;
  ZGainReductionSource* source_ = nullptr;
  ZLevelMeter* levelMeter_ = nullptr;
  ZGraphMeter* graphMeter_ = nullptr;
  ZMeters* host_ = nullptr;
};
