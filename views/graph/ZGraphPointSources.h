#pragma once

// Envelope points from outside: a CSV text, a formula in x, the peak level of a stretch of
// audio. Each builder fills an envelope kept aside (its ranges set by the caller), so a failure
// midway leaves the target untouched; ReplaceEnvelopePoints then swaps the result in under one
// short exclusive hold, counts one revision and fires the target's change event.
//
// Threads: [main thread] the target may be read by the audio thread meanwhile.

#include <cstdint>

#include "core/ZString.h"

class ZEnvelope;
class ZSampleBuffer;
class ZStream;

// Shown when a formula does not parse.
inline constexpr char kExpressionParseError[] =
    "Expression couldn't be parsed. Please check your syntax.";

// The points as "x;y" lines with six decimals, CR LF after each; taken under a shared hold.
void WriteCSVPoints(ZEnvelope& envelope, ZStream& out);

// Appends a point (type 1, curvature 0) per line that holds ';', else ',', else a tab; the
// halves read as numbers with ',' as a decimal point, clamped to the envelope's ranges. Lines
// without a separator are skipped. Returns the number of points added; sorts and updates.
int32_t ReadCSVPoints(ZStream& in, ZEnvelope& aside);

// count points (2..256) evenly over MinX..MaxX at the formula's value in x, clamped to
// MinY..MaxY. Throws kExpressionParseError for a formula that does not parse, and "Expression gives no number at x = {0}." for a value that is not finite.
void EvaluateExpressionPoints(const ZString& formula, int32_t count, ZEnvelope& aside);

// One point per detail seconds from start to end (seconds) of the first channel: x from MinX at
// start towards MaxX at end, y the interval's peak scaled so the loudest reaches MaxY and silence
// lies at MinY. Nothing for an empty sample or end at or before start. A detail under one frame
// raises "Detail must cover at least one sample.".
void BuildLevelPoints(const ZSampleBuffer& sample, double start, double end, double detail,
                      ZEnvelope& aside);

// The aside points become the target's (the target's old points go to aside).
void ReplaceEnvelopePoints(ZEnvelope& target, ZEnvelope& aside, const void* sender);

// An envelope ready to be filled aside: the target's ranges, with its points unless replace.
void PrepareAside(const ZEnvelope& target, bool keepPoints, ZEnvelope& aside);
