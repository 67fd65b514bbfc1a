#include "dsp/dynamics/ZDetectorSteps.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamics/ZDynamicsDetector.h"

namespace {

double LogToward(double k, double lv, double* le) {
  *le += k * (lv - *le);
  return std::exp(*le);
}

double ShapeRate(ZEnvelopeCurve& shape, double d, double c) {
  const double s = shape.Evaluate(d);
  return std::min((s * s + 1e-10) * (1.0 - c), 1.0);
}

}  // namespace

double DetectorStepLinear(ZDetectorChannel&, double e, double v, double c, double, double*) {
  return v + c * (e - v);
}

double DetectorStepPower(ZDetectorChannel&, double e, double v, double c, double, double*) {
  return std::sqrt(v * v + c * (e * e - v * v));
}

double DetectorStepRoot(ZDetectorChannel&, double e, double v, double c, double, double*) {
  const double r = std::sqrt(v) + c * (std::sqrt(e) - std::sqrt(v));
  return r * r;
}

double DetectorStepLog(ZDetectorChannel&, double, double, double c, double lv, double* le) {
  *le = lv + c * (*le - lv);
  return std::exp(*le);
}

double DetectorStepLogAdaptive(ZDetectorChannel&, double e, double v, double c, double lv,
                               double* le) {
  return LogToward(std::min((0.9 - e + v) * (1.0 - c), 1.0), lv, le);
}

double DetectorStepLogSteep(ZDetectorChannel&, double e, double v, double c, double lv,
                            double* le) {
  return LogToward(std::min((1.0 - c) * ((v - e) * 4.0 + 0.9), 1.0), lv, le);
}

double DetectorReleaseLogAdaptive(ZDetectorChannel&, double e, double v, double c, double lv,
                                  double* le) {
  return LogToward(std::min((1.0 - c) * (e + 0.9 - v), 1.0), lv, le);
}

double DetectorReleaseLogSteep(ZDetectorChannel&, double e, double v, double c, double lv,
                               double* le) {
  const double m = std::max((e - v) * 2.1 + 0.7, 0.9);
  return LogToward(std::min((1.0 - c) * m * m, 1.0), lv, le);
}

double DetectorAttackCustom(ZDetectorChannel& channel, double e, double v, double c, double,
                            double*) {
  const double d = v - e;
  return e + ShapeRate(channel.Detector->AttackShapeCurve, d, c) * d;
}

double DetectorAttackCustomLog(ZDetectorChannel& channel, double e, double v, double c, double lv,
                               double* le) {
  return LogToward(ShapeRate(channel.Detector->AttackShapeCurve, v - e, c), lv, le);
}

double DetectorReleaseCustom(ZDetectorChannel& channel, double e, double v, double c, double,
                             double*) {
  const double d = e - v;
  return e - ShapeRate(channel.Detector->ReleaseShapeCurve, d, c) * d;
}

double DetectorReleaseCustomLog(ZDetectorChannel& channel, double e, double v, double c, double lv,
                                double* le) {
  return LogToward(ShapeRate(channel.Detector->ReleaseShapeCurve, e - v, c), lv, le);
}
