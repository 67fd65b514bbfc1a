#include "dsp/eq/EqBandDynamics.h"

#include <cmath>

#include "core/ZKeywordMap.h"
#include "core/ZVariant.h"
#include "dsp/dynamics/ZSettingFields.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"
#include "values/ZValueStore.h"

namespace {

const char* const kEqDynamicsModes[] = {"Filtered compensated", "Filtered", "Entire spectrum"};
const char* const kEqDynamicsShapes[] = {"Linear", "Squared", "Logarithmic"};

int32_t FindEqDynamicsMode(const ZString& text) {
  static const ZNameTable<3> table(kEqDynamicsModes);
  return table.Find(text);
}

int32_t FindEqDynamicsShape(const ZString& text) {
  static const ZNameTable<3> table(kEqDynamicsShapes);
  return table.Find(text);
}

// The shape is written whenever it is not Linear, yet a missing key loads Linear while an empty
// or unknown name loads Squared: documents depend on both.
void StoreEqDynamicsShape(const ZStoreContext& context, int32_t& shape) {
  static const ZXMLKey key("Dynamics.Shape");
  if (context.IsStoring()) {
    if (shape > 0 && shape < 3) {
      context.item->SetAttribute(key, ZVariant(ZString::FromCString(kEqDynamicsShapes[shape])));
    }
    return;
  }
  if (!context.item->HasAttribute(key)) {
    shape = kEqShapeLinear;
    return;
  }
  const int32_t found = FindEqDynamicsShape(context.item->GetAttribute().ToString());
  shape = found >= 0 ? found : kEqShapeSquared;
}

// "LinkGrid" followed by row and column. Older documents wrote them without a separator, which
// makes the keys of grids beyond 10 x 10 collide; they are still read when the new key is absent.
ZString EqLinkGridKey(int32_t row, int32_t column, bool separated) {
  ZString key("LinkGrid");
  key.Append(ZString::FromInteger(row, 10, 0, u'0'));
  if (separated) key.Append(u'_');
  key.Append(ZString::FromInteger(column, 10, 0, u'0'));
  return key;
}

}  // namespace

const char* EqBandDynamics::ModeName(int32_t mode) {
  return mode >= 0 && mode < 3 ? kEqDynamicsModes[mode] : "";
}

const char* EqBandDynamics::ShapeName(int32_t shape) {
  return shape >= 0 && shape < 3 ? kEqDynamicsShapes[shape] : "";
}

void EqBandDynamics::Reset(double defaultQ) {
  Enabled = true;
  Owner = nullptr;
  Depth = Attack = Release = Threshold = LevelGain = DetectorDelay = Transient = 0.0;
  RMSLength = PeakHold = 0.002;
  LinkChannels = 1.0;
  Mode = kEqDynamicsFilteredCompensated;
  Shape = kEqShapeSquared;
  InputMeasurement = SideChain = false;
  HighPass = kLog20Hz;
  HighPassQ = defaultQ;
  LowPass = kLog20kHz;
  LowPassQ = defaultQ;
  BandPassEnabled = false;
  GainShape.RemoveAllPoints();
  GainShape.BumpRevision();
  GainShape.SetLine(0.0, 1.0);
  GainShapeEnabled = false;
  GainShapeShift = 0.0;
  GainShapeScale = 1.0;
  LinkGridEnabled = false;
  LinkGrid.Resize(2, 2);
  LinkGrid.Fill(1.0f);
  HarmonicsByFundamental = false;
}

void EqBandDynamics::CopyFrom(const EqBandDynamics& other) {
  Enabled = other.Enabled;
  Owner = other.Owner;
  Depth = other.Depth;
  Attack = other.Attack;
  Release = other.Release;
  RMSLength = other.RMSLength;
  PeakHold = other.PeakHold;
  Threshold = other.Threshold;
  LevelGain = other.LevelGain;
  LinkChannels = other.LinkChannels;
  DetectorDelay = other.DetectorDelay;
  Transient = other.Transient;
  LinkGrid.Assign(other.LinkGrid);
  LinkGridEnabled = other.LinkGridEnabled;
  Mode = other.Mode;
  Shape = other.Shape;
  InputMeasurement = other.InputMeasurement;
  SideChain = other.SideChain;
  HighPass = other.HighPass;
  HighPassQ = other.HighPassQ;
  LowPass = other.LowPass;
  LowPassQ = other.LowPassQ;
  BandPassEnabled = other.BandPassEnabled;
  GainShape.CopyFrom(other.GainShape);
  GainShapeEnabled = other.GainShapeEnabled;
  GainShapeShift = other.GainShapeShift;
  GainShapeScale = other.GainShapeScale;
  HarmonicsByFundamental = other.HarmonicsByFundamental;
}

void EqBandDynamics::Store(const ZStoreContext& context, double defaultQ) {
  using detail::StoreFlag;
  using detail::StoreReal;
  StoreFlag(context, ZString("Dynamics.Enabled"), Enabled, true);
  StoreReal(context, ZString("Dynamics.Depth"), Depth, 0.0);
  StoreReal(context, ZString("Dynamics.Attack"), Attack, 0.0);
  StoreReal(context, ZString("Dynamics.Release"), Release, 0.0);
  StoreReal(context, ZString("Dynamics.RMSLength"), RMSLength, 0.002);
  StoreReal(context, ZString("Dynamics.PeakHold"), PeakHold, 0.002);
  StoreReal(context, ZString("Dynamics.Threshold"), Threshold, 0.0);
  StoreReal(context, ZString("Dynamics.LevelGain"), LevelGain, 0.0);
  StoreReal(context, ZString("Dynamics.LinkChannels"), LinkChannels, 1.0);
  StoreReal(context, ZString("Dynamics.DetectorDelay"), DetectorDelay, 0.0);
  StoreReal(context, ZString("Dynamics.Transient"), Transient, 0.0);
  static const ZXMLKey kModeKey("Dynamics.Mode");
  detail::StoreChoice(context, kModeKey, Mode, kEqDynamicsFilteredCompensated, kEqDynamicsModes,
                      FindEqDynamicsMode);
  StoreEqDynamicsShape(context, Shape);
  StoreFlag(context, ZString("Dynamics.InputMeasurement"), InputMeasurement, false);
  StoreFlag(context, ZString("Dynamics.SideChain"), SideChain, false);
  StoreFlag(context, ZString("Dynamics.BandPassEnabled"), BandPassEnabled, false);
  StoreReal(context, ZString("Dynamics.HighPass"), HighPass, kLog20Hz);
  StoreReal(context, ZString("Dynamics.HighPassQ"), HighPassQ, defaultQ);
  StoreReal(context, ZString("Dynamics.LowPass"), LowPass, kLog20kHz);
  StoreReal(context, ZString("Dynamics.LowPassQ"), LowPassQ, defaultQ);
  StoreFlag(context, ZString("Dynamics.GainShapeEnabled"), GainShapeEnabled, false);
  if (GainShapeEnabled) {
    StoreReal(context, ZString("Dynamics.GainShapeShift"), GainShapeShift, 0.0);
    StoreReal(context, ZString("Dynamics.GainShapeScale"), GainShapeScale, 1.0);
    const ZString name("DynamicGainShape");
    if (context.IsStoring()) {
      GainShape.Store(ZStoreContext{context.flags, context.item->GetOrAddSubItem(name)}, true);
    } else if (ZXMLItem* shape = context.item->FindSubItem(name)) {
      GainShape.Store(ZStoreContext{context.flags, shape}, true);
    } else {
      // Loading leaves the document as it is: a missing shape reads as one without points.
      GainShape.RemoveAllPoints();
    }
    if (!context.IsStoring() && GainShape.GetPointCount() == 0) GainShape.SetLine(0.0, 1.0);
  }
  StoreFlag(context, ZString("Dynamics.LinkGridEnabled"), LinkGridEnabled, false);
  if (LinkGridEnabled) StoreLinkGrid(context);
  StoreFlag(context, ZString("Dynamics.HarmonicsByFundamental"), HarmonicsByFundamental, false);
}

void EqBandDynamics::StoreLinkGrid(const ZStoreContext& context) {
  for (int32_t r = 0; r < LinkGrid.RowCount(); ++r) {
    for (int32_t c = 0; c < LinkGrid.ColumnCount(r); ++c) {
      float& cell = LinkGrid.At(r, c);
      const ZXMLKey key(EqLinkGridKey(r, c, true));
      if (context.IsStoring()) {
        if (std::fabs(cell - 1.0f) >= 1e-10f) context.item->SetAttribute(key, ZVariant(cell));
        continue;
      }
      const ZXMLKey oldKey(EqLinkGridKey(r, c, false));
      const bool found = context.item->HasAttribute(key) || context.item->HasAttribute(oldKey);
      cell = found ? context.item->GetAttribute().GetFloat() : 1.0f;
    }
  }
}
