// Loads outside bytes as a settings document into the detector settings and a dynamics block's
// side-chain members (with the side-chain equaliser's filter keys): whatever the document holds,
// loading ends normally, the modes stay within their tables, and storing and loading again gives
// the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/dynamics/ZDetectorSettings.h"
#include "dsp/dynamics/ZDynamicsProcessor.h"
#include "fuzz/DocumentFuzz.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"

namespace {

// again against first: a real within 1e-10 of its default is not written and comes back as the
// default; one that is no number is never written either.
bool SameReal(double again, double first) {
  return again == first || std::fabs(again - first) < 1e-10 || std::isnan(first);
}

struct Loaded {
  Loaded() : processor(nullptr) {
    processor.SideChain.Eq.HighPassFrequency = &highPass;
    processor.SideChain.Eq.HighPassType = &highPassType;
  }
  void Store(ZXMLItem& item, bool storing) {
    const ZStoreContext context{static_cast<uint8_t>(storing ? ZStoreContext::kStoring : 0), &item};
    detector.Store(context);
    processor.StoreSideChain(context, true);
  }

  ZDetectorSettings detector;
  ZDynamicsProcessor processor;
  double highPass = 0.0;
  int32_t highPassType = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZXMLItem document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  Loaded first;
  first.Store(document, false);
  const ZDetectorSettings& d = first.detector;
  FuzzRequire(d.ReleaseTimeMode >= kReleaseManual && d.ReleaseTimeMode <= kReleaseOpto);
  FuzzRequire(d.AttackMode >= kShapeSlowest && d.AttackMode <= kShapeCustomLog);
  FuzzRequire(d.ReleaseMode >= kShapeSlowest && d.ReleaseMode <= kShapeCustomLog);
  FuzzRequire(first.highPassType >= 0 && first.highPassType < 12);

  ZXMLItem stored(ZString("Settings"));
  first.Store(stored, true);
  Loaded again;
  again.Store(stored, false);
  const ZDetectorSettings& e = again.detector;
  FuzzRequire(SameReal(e.Attack, d.Attack) && SameReal(e.Release, d.Release) &&
              SameReal(e.ReleaseMin, d.ReleaseMin) && SameReal(e.Threshold, d.Threshold) &&
              SameReal(e.RMSLength, d.RMSLength) && SameReal(e.PeakHold, d.PeakHold) &&
              SameReal(e.AutoReleaseSpeed, d.AutoReleaseSpeed));
  FuzzRequire(e.TrueRMS == d.TrueRMS && e.TrueHold == d.TrueHold && e.LimitLevel == d.LimitLevel &&
              e.ReleaseTimeMode == d.ReleaseTimeMode && e.AttackMode == d.AttackMode &&
              e.ReleaseMode == d.ReleaseMode);
  const ZDynamicsProcessor& p = first.processor;
  const ZDynamicsProcessor& q = again.processor;
  FuzzRequire(SameReal(q.LinkChannels, p.LinkChannels) && q.LookAheadDelay == p.LookAheadDelay &&
              q.TrueRMS == p.TrueRMS && q.SuperFastAttack == p.SuperFastAttack &&
              q.SideChainPlay == p.SideChainPlay &&
              q.SideChainSecondaryChannel == p.SideChainSecondaryChannel);
  const ZSideChainSettings& a = p.SideChain;
  const ZSideChainSettings& b = q.SideChain;
  FuzzRequire(a.Enabled == b.Enabled && SameReal(a.MinFrequency, b.MinFrequency) &&
              SameReal(a.MaxFrequency, b.MaxFrequency) && SameReal(a.Gain, b.Gain) &&
              a.EqEnabled == b.EqEnabled && a.ThreePhaseFiltering == b.ThreePhaseFiltering);
  FuzzRequire(!a.EqEnabled || (again.highPassType == first.highPassType &&
                               SameReal(again.highPass, first.highPass)));
  return 0;
}
