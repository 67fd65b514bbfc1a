#include "views/graph/ZGraphPointSources.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "core/ZStream.h"
#include "core/ZStringFormatter.h"
#include "dsp/curves/ZEnvelope.h"
#include "io/audio/ZSampleBuffer.h"
#include "plugin/parameters/ZExpression.h"


namespace {

ZControlPoint PointOfType(double x, double y, int32_t type) {
  ZControlPoint point(x, y, 0.0);
  point.type = type;
  return point;
}

int32_t FindUnit(const ZString& text, char16_t unit) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text[i] == unit) return i;
  return -1;
}

double Clamp(double v, double low, double high) { return std::max(low, std::min(high, v)); }

// Below 1e-6 in magnitude a value is written as zero, so no "-0.000000" appears.
double Written(double v) { return std::fabs(v) < 0.000001 ? 0.0 : v; }

}  // namespace

void WriteCSVPoints(ZEnvelope& envelope, ZStream& out) {
  const ZLockGuard guard = ZLockGuard::FromPointer(envelope.GetLock(), true, false);
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    const ZControlPoint& p = envelope.GetPoint(i);
    out.WriteLine(ZStringFormatter(ZString("{0.6};{1.6}"))
                      .AppendDouble(Written(p.x))
                      .AppendDouble(Written(p.y))
                      .GetOutput());
  }
}

int32_t ReadCSVPoints(ZStream& in, ZEnvelope& aside) {
  int32_t count = 0;
  ZString line;
  while (in.ReadLineText(line)) {
    int32_t at = FindUnit(line, u';');
    if (at < 0) at = FindUnit(line, u',');
    if (at < 0) at = FindUnit(line, u'\t');
    if (at < 0) continue;
    const double x = Clamp(line.Mid(0, at).ToNumber(), aside.MinX, aside.MaxX);
    const double y = Clamp(line.Mid(at + 1, line.Length()).ToNumber(), aside.MinY, aside.MaxY);
    aside.PushPoint(PointOfType(x, y, ZControlPoint::kMode2));
    ++count;
  }
  aside.SortPoints();
  aside.Update();
  return count;
}

void EvaluateExpressionPoints(const ZString& formula, int32_t count, ZEnvelope& aside) {
  ZExpression table;
  const int32_t x = table.AddVariable(ZString("x"), 0.0);
  std::unique_ptr<ZExpressionNode> expression;
  try {
    expression = ZExpression::Parse(formula, table);
  } catch (const ZException&) {
    expression.reset();
  }
  if (expression == nullptr) throw ZException({}, ZString(kExpressionParseError), 0);
  const int32_t n = std::clamp(count, 2, 256);
  aside.RemoveAllPoints();
  for (int32_t i = 0; i < n; ++i) {
    const double at = i * (aside.MaxX - aside.MinX) / (n - 1) + aside.MinX;
    table.Value(x) = at;
    const double value = expression->Evaluate(table);
    // The clamp would pass a NaN through into the curve.
    if (!std::isfinite(value))
      throw ZException::FromFormatter(
          {}, ZStringFormatter(ZString("Expression gives no number at x = {0}.")).AppendDouble(at),
          0);
    aside.PushPoint(PointOfType(at, Clamp(value, aside.MinY, aside.MaxY), ZControlPoint::kMode2));
  }
  aside.SortPoints();
  aside.Update();
}

void BuildLevelPoints(const ZSampleBuffer& sample, double start, double end, double detail,
                      ZEnvelope& aside) {
  aside.RemoveAllPoints();
  const int64_t length = sample.GetLength();
  if (sample.GetChannelCount() < 1 || length < 1) {
    aside.Update();
    return;
  }
  const double rate = sample.GetSampleRate();
  const auto frame = [&](double seconds) {
    return std::clamp<int64_t>(static_cast<int64_t>(std::rint(seconds * rate)), 0, length - 1);
  };
  const int64_t s = frame(start);
  const int64_t e = frame(end);
  // A block of no samples would never advance the walk.
  const double block = std::rint(detail * rate);
  if (!(block >= 1.0))
    throw ZException({}, ZString("Detail must cover at least one sample."), 0);
  const auto step = static_cast<int64_t>(std::min(block, 2147483647.0));
  const float* samples = sample.GetChannel(0);
  double peak = 1e-10;
  for (int64_t t = s; t < e; t += step) {
    const int64_t n = std::min(length - t, step);
    float level = 0.0f;
    for (int64_t i = t; i < t + n; ++i) level = std::max(level, std::fabs(samples[i]));
    peak = std::max(peak, static_cast<double>(level));
    const double x = aside.MinX + static_cast<double>(t - s) * (aside.MaxX - aside.MinX) /
                                      static_cast<double>(e - s);
    aside.PushPoint(PointOfType(x, level, ZControlPoint::kMode1));
  }
  for (int32_t i = 0; i < aside.GetPointCount(); ++i) {
    ZControlPoint& p = aside.GetPoint(i);
    p.y = p.y * (aside.MaxY - aside.MinY) / peak + aside.MinY;
  }
  aside.SortPoints();
  aside.Update();
}

void PrepareAside(const ZEnvelope& target, bool keepPoints, ZEnvelope& aside) {
  const ZLockGuard guard = ZLockGuard::FromPointer(target.GetLock(), true, false);
  aside.CopyPointsFrom(target);
  if (!keepPoints) aside.RemoveAllPoints();
}

void ReplaceEnvelopePoints(ZEnvelope& target, ZEnvelope& aside, const void* sender) {
  {
    const ZLockGuard guard = ZLockGuard::FromPointer(target.GetLock(), true, true);
    target.SwapPoints(aside);
    target.BumpRevision();
  }
  ZEnvelopeChange change{nullptr, sender, -1};
  target.OnChange.ExecuteImmediately(&change);
}
