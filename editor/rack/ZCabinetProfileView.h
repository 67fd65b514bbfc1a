#pragma once
// ZCabinetProfileView: the cabinet's work profile on a graph from 20 Hz to 20 kHz (ln Hz) by
// -80..0 dB: the deviation band around the profile line, then the widener phase curves and the
// response curves the last impulse build left. It is also the target of the profile presets:
// a preset stores the view's work profile (the encoded mix with the mixer on) and a load
// replaces it, then asks for a rebuild.
//
// Threads: [main thread] everything. The profile is mixed and copied under the processor's
// profile lock and drawn after it is released; the build curves are the processor's copies.

#include <array>
#include <vector>

#include "draw/ZDrawer.h"
#include "views/graph/ZGraphLayer.h"

class ZCabinet;

class ZCabinetProfileView : public ZGraphRangeLayer {
 public:
  static constexpr double kLn20 = 2.995732273553991;
  static constexpr double kLn1000 = 6.907755278982137;
  static constexpr double kLogStep = 0.0008433347917204415;
  static constexpr uint32_t kPhaseColors[2] = {0x3C7F0000u, 0x3C00497Fu};
  static constexpr uint32_t kResponseColors[2] = {0xFF7F0000u, 0xFF00497Fu};

  explicit ZCabinetProfileView(ZCabinet& cabinet);

  // The axes: ln 20 .. ln 20000 (or the horizontal zoom's part of it) by -80..0 dB (or the
  // vertical zoom's part) onto the plot.
  void SetupAxes(ZGraphEditor& editor);
  void UpdateMapping(ZGraphEditor& editor) override { SetupAxes(editor); }
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  // Profile presets.
  bool Store(ZXMLItem& node) override;
  bool LoadState(ZXMLItem& node) override;

 private:
  // Tables 2 and 3 of the view's work profile.
  void CopyWorkProfile();
  // The pixel x of each of n profile points, formed again only when n or the mapping changed.
  const double* Columns(size_t n);
  void PaintCurve(ZDrawer& drawer, const std::vector<float>& curve, float shift, float scale,
                  const ZPen& pen);

  ZCabinet& cabinet_;
  std::vector<float> magnitude_;
  std::vector<float> deviation_;
  std::array<std::vector<float>, 2> response_;
  std::array<std::vector<float>, 2> phase_;
  std::vector<double> columns_;
  ZAxisMapping columnsMapping_{};
  ZGraphPoints upper_;
  std::vector<ZDoublePoint> lower_;
  std::vector<ZDoublePoint> line_;
};
