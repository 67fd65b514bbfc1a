#pragma once

// ZSampleGraphLayer: an audio sample inside a graph editor, as its waveform or as a sonogram,
// rendered into a picture of the plot's size once per view, size or look change and only
// blitted otherwise; optionally labelled with the sample's duration. It paints only: its owners
// add marker layers for what the user drags.
//
// Threads: [main thread] everything; the sonogram's tasks run while Paint waits for them.

#include <cstdint>

#include "draw/ZBitmap.h"
#include "views/graph/ZGraphLayer.h"
#include "views/graph/ZSonogramDrawing.h"

class ZControl;
class ZSampleBuffer;

class ZSampleGraphLayer : public ZGraphLayer {
 public:
  // SampleFlags bits.
  static constexpr uint8_t kVertical = 0x01;
  static constexpr uint8_t kRenderAgain = 0x02;
  static constexpr uint8_t kAnalysis = 0x04;
  static constexpr uint8_t kShowDuration = 0x08;

  ZSampleGraphLayer();
  ~ZSampleGraphLayer() override;

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  // Zoom, scroll and relayout come here: the next paint renders again.
  void UpdateMapping(ZGraphEditor& editor) override;
  // Renders into Target when the view, the plot size or kRenderAgain asks for it.
  void Render(ZGraphEditor& editor, ZDrawer& drawer);

  // Where the rendered picture lives: the caller's bitmap by reference, or a copy of it in the
  // layer's own one by value; no bitmap (or the own one by reference) binds the own one again.
  struct BitmapRef {
    ZBitmap* bitmap = nullptr;
    bool byValue = false;
  };
  // A new sample, rendered again at the next paint. With an owner the picture's system objects
  // are released when asked and the owner is invalidated; without one they are always released.
  void SetSamples(ZControl* owner, const ZSampleBuffer* sample, BitmapRef bitmap, bool release);

  // The duration label of a length at a rate: whole seconds, '.', milliseconds.
  static ZString DurationText(int64_t frames, double sampleRate);

  // Not owned; null shows nothing. Owners set kRenderAgain when its contents change.
  const ZSampleBuffer* Sample = nullptr;
  ZBitmap Bitmap;
  ZBitmap* Target = &Bitmap;
  bool Valid = false;
  uint8_t SampleFlags = kRenderAgain;
  // The decibel range of the sonogram.
  double LevelRange[2] = {-140.0, 0.0};
  int32_t LabelFont = 4;
  // 0: the level view 0..1 stands for sample values -1..1; otherwise it is used unchanged.
  int32_t SignedLevels = 0;
  // -1 shows every channel.
  int32_t Channel = -1;
  // The sonogram's request, with its tasks kept between renders.
  ZSonogramSettings Analysis;

 private:
  void PickColours(ZGraphEditor& editor, ZDrawer& drawer, uint32_t& first, uint32_t& second);
};
