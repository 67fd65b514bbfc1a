#include "views/eq/ZAutoListenLayer.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueTexts.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "gui/ZInputEvent.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr double kLn20 = 2.995732273553991;
constexpr double kLn1000 = 6.907755278982137;

double Fraction(double num, double den) noexcept {
  return den != 0.0 ? std::clamp(num / den, 0.0, 1.0) : 0.0;
}

}  // namespace

void ZAutoListenLayer::Paint(ZGraphEditor& editor, ZDrawer&) {
  if (Graph == nullptr || !Graph->AuditionActive.load(std::memory_order_relaxed)) return;
  const double f = Graph->AuditionFrequency.load(std::memory_order_relaxed);
  ZString text = FormatFrequency(f);
  text.Append(u'\n');
  text.Append(NoteNameWithCents(f));
  editor.SetTooltip(text, 0);
}

int32_t ZAutoListenLayer::OnEvent(ZGraphEditor& editor, ZInputEvent& event) {
  if (Graph == nullptr) return 0;
  const ZPoint p{event.point.x - editor.windowPosition.x, event.point.y - editor.windowPosition.y};
  const bool active = Graph->AuditionActive.load(std::memory_order_relaxed);
  switch (event.type) {
    case ZInputEvent::kLeftDown: {
      const bool inside = editor.clientRect.Contains(p);
      const bool asked =
          Graph->AutoListenEnabled || (event.modifiers & ZInputEvent::kShift) != 0;
      return inside && asked ? Audition(editor, p) : 0;
    }
    case ZInputEvent::kMouseMove:
      return active ? Audition(editor, p) : 0;
    case ZInputEvent::kLeftUp:
      if (!active) return 0;
      // The rebuild this asks for brings the cut filters back too.
      Graph->AuditionActive.store(false, std::memory_order_release);
      Graph->NotifyBandChange();
      editor.Invalidate();
      return 1;
    default:
      return 0;
  }
}

int32_t ZAutoListenLayer::Audition(ZGraphEditor& editor, ZPoint p) {
  const ZRect& plot = editor.PlotRect;
  const double vx0 = editor.ViewMinX.Get();
  const double vx1 = editor.ViewMaxX.Get();
  const double vy0 = editor.ViewMinY.Get();
  const double vy1 = editor.ViewMaxY.Get();
  const double fx = std::clamp(vx0 + (vx1 - vx0) * Fraction(p.x - plot.x1, plot.x2 - plot.x1),
                               0.0, 1.0);
  const double fy = std::clamp(vy0 + (vy1 - vy0) * Fraction(plot.y2 - p.y, plot.y2 - plot.y1),
                               0.0, 1.0);
  Graph->AuditionFrequency.store(std::exp(kLn20 + fx * kLn1000), std::memory_order_relaxed);
  Graph->AuditionWidth.store(fy, std::memory_order_relaxed);
  // Frequency and width first: a rebuild that sees the audition sees its values.
  Graph->AuditionActive.store(true, std::memory_order_release);
  Graph->NotifyBandChange();
  editor.Invalidate();
  return 1;
}
