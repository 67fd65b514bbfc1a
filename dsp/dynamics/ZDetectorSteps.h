#pragma once
// The attack and release steps of the level detector: each moves the envelope e toward the level
// v with the coefficient c (0 = an immediate step). The log-domain steps also receive the log
// level lv = ln(v + 1e-15) and the log envelope *le, which they update and whose exponential
// they return; the linear ones ignore both.

#include "dsp/blocks/ZDetectorState.h"

using ZDetectorStep = double (*)(ZDetectorChannel& channel, double e, double v, double c, double lv,
                                 double* le);

// v + c (e - v).
double DetectorStepLinear(ZDetectorChannel&, double e, double v, double c, double, double*);
// sqrt(v^2 + c (e^2 - v^2)): the one-pole step on power.
double DetectorStepPower(ZDetectorChannel&, double e, double v, double c, double, double*);
// (sqrt v + c (sqrt e - sqrt v))^2.
double DetectorStepRoot(ZDetectorChannel&, double e, double v, double c, double, double*);
// le = lv + c (le - lv).
double DetectorStepLog(ZDetectorChannel&, double e, double v, double c, double lv, double* le);
// k = min((0.9 - e + v)(1 - c), 1); le += k (lv - le).
double DetectorStepLogAdaptive(ZDetectorChannel&, double e, double v, double c, double lv,
                               double* le);
// k = min((1 - c)((v - e) 4 + 0.9), 1); le += k (lv - le).
double DetectorStepLogSteep(ZDetectorChannel&, double e, double v, double c, double lv, double* le);
// k = min((1 - c)(e + 0.9 - v), 1); le += k (lv - le).
double DetectorReleaseLogAdaptive(ZDetectorChannel&, double e, double v, double c, double lv,
                                  double* le);
// k = min((1 - c) max((e - v) 2.1 + 0.7, 0.9)^2, 1); le += k (lv - le).
double DetectorReleaseLogSteep(ZDetectorChannel&, double e, double v, double c, double lv,
                               double* le);
// s = the detector's attack shape at d = v - e; k = min((s^2 + 1e-10)(1 - c), 1); e + k d.
double DetectorAttackCustom(ZDetectorChannel& channel, double e, double v, double c, double,
                            double*);
// The same k from the attack shape, applied to the logs.
double DetectorAttackCustomLog(ZDetectorChannel& channel, double e, double v, double c, double lv,
                               double* le);
// s = the release shape at d = e - v; k as above; e - k d.
double DetectorReleaseCustom(ZDetectorChannel& channel, double e, double v, double c, double,
                             double*);
// The same k from the release shape, applied to the logs.
double DetectorReleaseCustomLog(ZDetectorChannel& channel, double e, double v, double c, double lv,
                                double* le);
