#pragma once
// ZHarmonicsLayer: a bar editing layer over single-precision harmonic magnitudes or phases. Bars
// 0, 1, 3, 7, ... (harmonics 1, 2, 4, 8, ...) are octave bars: highlighted across the plot and
// labelled "Fundamental", "+1 oct", "+2 oct" ... Labels of bars along x are drawn upright from
// alpha masks kept in a label cache, rendered again only when their text or the font's face
// changes (a new zoom of the style brings a face of another size).
//
// ZHarmonicsLayerPair: the Magnitudes and Phases layers of the signal-generator editor with the
// scale both graphs share as their horizontal scale (filled by the editor).
//
// Threads: [main thread] everything.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/ZAlphaMask.h"
#include "views/graph/ZGraphScale.h"
#include "views/shapes/ZBarLayerBase.h"

class ZFont;

class ZFontFace;

// A rendered label: the text, the face it was rendered with and its upright mask.
struct ZHarmonicLabel {
  ZString text;
  const ZFontFace* face = nullptr;
  ZAlphaMask mask;
};

// Labels by harmonic index: 32 buckets (index AND 31), each sorted by index.
class ZHarmonicLabelCache {
 public:
  static constexpr int32_t kBucketCount = 32;

  // The label of the index, made (empty) when it is not there yet.
  ZHarmonicLabel& Insert(int32_t index);
  int32_t Size() const noexcept { return size_; }

 private:
  struct Entry {
    int32_t index;
    std::unique_ptr<ZHarmonicLabel> label;
  };
  std::vector<std::vector<Entry>> buckets_;
  int32_t size_ = 0;
};

class ZHarmonicsLayer : public ZBarLayerBase {
 public:
  ZHarmonicsLayer(float* values, int32_t* count) : ZBarLayerBase(count), Values(values) {}

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  // Bars 0, 1, 3, 7, 15, ...
  static bool IsOctaveBar(int32_t index) noexcept { return ((index + 1) & index) == 0; }
  // "Fundamental" for bar 0, "+n oct" for the other octave bars, empty for the rest.
  static ZString LabelText(int32_t index);
  const ZHarmonicLabelCache& Labels() const noexcept { return labels_; }
  // Renders of label masks so far.
  int32_t LabelRenders() const noexcept { return labelRenders_; }

  float* Values;

 protected:
  double GetValue(int32_t index) const override { return Values[index]; }
  void SetValue(int32_t index, double value) override { Values[index] = static_cast<float>(value); }

 private:
  void PaintLabel(ZGraphEditor& editor, ZDrawer& drawer, ZFont* font, int32_t index,
                  uint32_t barColor);

  ZHarmonicLabelCache labels_;
  int32_t labelRenders_ = 0;
};

class ZHarmonicsLayerPair {
 public:
  ZHarmonicsLayerPair(float* magnitudes, float* phases, int32_t* count)
      : Magnitudes(magnitudes, count), Phases(phases, count) {}

  ZHarmonicsLayer Magnitudes;
  ZHarmonicsLayer Phases;
  ZGraphScale Scale;
};
