#include "dsp/analysis/ZAnalyzerCurveDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ZColorText.h"
#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "core/ZStringFormatter.h"
#include "dsp/analysis/ZAnalyzerStoreFields.h"
#include "dsp/blocks/ZFloatArray.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

void ZAnalyzerCurveDisplay::Store(const ZStoreContext& context) {
  static const ZXMLKey kFill("Fill");
  static const ZXMLKey kLine("Line");
  static const ZXMLKey kLineWidth("LineWidth");
  static const ZXMLKey kPeaks("Peaks");
  static const ZXMLKey kShow("ShowColorValues");
  static const ZXMLKey kShowFill("ShowColorValuesFill");
  static const ZXMLKey kColor0("Color0");
  static const ZXMLKey kColor1("Color1");
  using namespace analyzer_fields;
  StoreFloat(context, kFill, Fill, 1.0f);
  StoreFloat(context, kLine, Line, 1.0f);
  StoreInt(context, kLineWidth, LineWidth, 1);
  StoreTruth(context, kPeaks, Peaks, false);
  StoreTruth(context, kShow, ShowColorValues, false);
  StoreTruth(context, kShowFill, ShowColorValuesFill, false);
  StoreColor(context, kColor0, Color0, DefaultColor0);
  StoreColor(context, kColor1, Color1, DefaultColor1);
}

void ResampleSpectrumCurve(float* source, int32_t count, float* destination) {
  if (count <= 0) return;
  if (count == 1) {
    std::fill(destination, destination + kSpectrumCurvePoints, source[0]);
    return;
  }
  if (source == destination) {
    ZFloatArray::ResizeInterpolated(destination, count, kSpectrumCurvePoints);
  } else if (count >= kSpectrumCurvePoints) {
    ZFloatArray::ResizeInterpolated(source, count, kSpectrumCurvePoints);
    std::copy(source, source + kSpectrumCurvePoints, destination);
  } else {
    std::copy(source, source + count, destination);
    ZFloatArray::ResizeInterpolated(destination, count, kSpectrumCurvePoints);
  }
}

void StoreSpectrumCurve(float* curve, const ZStoreContext& context) {
  static_assert(sizeof(float) == 4, "curves are stored as 32-bit floats");
  if (context.IsStoring()) {
    // Compressed, as the documents written so far hold them; little-endian on every target.
    context.item->SetValueBytes(curve, kSpectrumCurvePoints * 4, true);
    return;
  }
  ZMemoryStream stream;
  // Longer values are refused before they are inflated further: a stored curve is never longer.
  context.item->WriteValueToStream(stream, true, kSpectrumCurvePoints * 4);
  const int64_t bytes = stream.GetSize();
  if (bytes < 4) return;
  const int32_t count = static_cast<int32_t>(bytes / 4);
  std::vector<float> values(static_cast<size_t>(std::max(count, kSpectrumCurvePoints)));
  std::memcpy(values.data(), stream.GetData(), static_cast<size_t>(count) * 4);
  if (!std::all_of(values.begin(), values.begin() + count, [](float v) { return std::isfinite(v); }))
    throw ZException(ZString(),
                     ZStringFormatter("The stored curve \"{0}\" holds values that are not numbers.")
                         .AppendString(context.item->GetName())
                         .GetOutput(),
                     ZException::kInvalidStreamContent);
  if (count == kSpectrumCurvePoints)
    std::copy(values.begin(), values.begin() + kSpectrumCurvePoints, curve);
  else
    ResampleSpectrumCurve(values.data(), count, curve);
}

void StoreColorList(ZLevelColorList& colors, const ZStoreContext& context) {
  static const ZXMLKey kKeys[5] = {ZXMLKey("Color0"), ZXMLKey("Color1"), ZXMLKey("Color2"),
                                   ZXMLKey("Color3"), ZXMLKey("Color4")};
  for (size_t i = 0; i < colors.size(); ++i) {
    if (context.IsStoring())
      context.item->SetAttribute(kKeys[i], ZVariant(ColorToHexText(colors[i])));
    else if (context.item->HasAttribute(kKeys[i]))
      colors[i] = ColorFromHexText(context.item->GetAttribute().ToString());
  }
}
