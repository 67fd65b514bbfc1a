#pragma once
// ZValueExpression: the display format of a multiparameter in its "Expression" value mode, and
// the formula that reads a typed text back into a value.
//
// A display format is literal text with placeholders in braces, each a formula over x (the
// value, 0..1) and SR (the processing sample rate in Hz) with an optional option after ";":
// a number of decimals (0 to 10), or the name of a display type ("percents", "volume",
// "panorama", "time", "phase", "frequency", "note", "cents", "noteandcents"). Both texts are
// compiled again only when they changed (ignoring case and accents).
//
// Threads: the conversions run on the editor and host threads, never on the audio thread; one
// conversion runs at a time, since both share the formula variables.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ZString.h"
#include "plugin/parameters/ZExpression.h"

class ZValueExpression {
 public:
  static constexpr int32_t kTypeCount = 10;

  ZValueExpression();
  ZValueExpression(const ZValueExpression&) = delete;
  ZValueExpression& operator=(const ZValueExpression&) = delete;

  // The text of value x through format (compiled when it changed). A malformed format shows its
  // error message. sampleRate is what SR reads.
  ZString Format(const ZString& format, double x, double sampleRate);
  // The value that text stands for through toValue (compiled when it changed), clamped to 0..1;
  // without a usable formula, the number the text spells, as it stands.
  double TextToValue(const ZString& toValue, const ZString& text, double sampleRate);

 private:
  struct Placeholder {
    std::unique_ptr<ZExpressionNode> root;
    int32_t position = 0;
    int32_t digits = 2;
    int32_t type = 0;
  };

  // Splits the format into the literal and its placeholders; throws ZException.
  void Compile(const ZString& format);
  void ReadOption(const ZString& option, Placeholder& placeholder) const;
  static ZString TypeText(int32_t type, int32_t digits, double w);
  // The tree's value with x and SR set.
  double Evaluate(const ZExpressionNode& root, double x, double sampleRate);

  std::mutex mutex_;
  ZExpression context_;
  int32_t xIndex_ = 0;
  int32_t srIndex_ = 0;
  ZString formatText_;
  bool formatCompiled_ = false;
  ZString toValueText_;
  bool toValueCompiled_ = false;
  ZString literal_;
  // In order of decreasing position.
  std::vector<Placeholder> placeholders_;
  std::unique_ptr<ZExpressionNode> toValueRoot_;
};
