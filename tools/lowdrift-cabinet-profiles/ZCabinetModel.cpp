#include "tools/lowdrift-cabinet-profiles/ZCabinetModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "modules/cabinet/ZCabinetCurves.h"

namespace {

constexpr double kSpeedOfSound = 343.0;  // m/s at 20 degrees C
constexpr double kFloorReflection = 0.6;
// The share of an open back's rear wave that reaches a close microphone.
constexpr double kBackWave = 0.3;

// The bending modes relative to the first (frequency ratio, gain share, Q); the negative
// shares are the dips where neighbouring zones of the cone move against each other.
struct BreakupMode {
  double ratio;
  double share;
  double q;
};
constexpr std::array<BreakupMode, 5> kBreakupModes = {{
    {1.0, 1.0, 4.0},
    {1.35, -0.7, 5.0},
    {1.7, 0.75, 5.0},
    {2.15, -0.6, 6.0},
    {2.6, 0.5, 6.0},
}};

// The two sections of a 4th-order Butterworth; the vented box's own Q takes the second one's
// place (kButterworthQ for the flat alignment, more for a box that humps at its tuning).
constexpr double kB4QLow = 0.5411961001461970;
constexpr double kButterworthQ = 1.3065629648763766;

double Db(double power) { return 10.0 * std::log10(power); }

// Power of a 2nd-order high-pass at x = f / f0.
double HighPass2(double x, double q) {
  const double x2 = x * x;
  return x2 * x2 / ((1.0 - x2) * (1.0 - x2) + x2 / (q * q));
}

double BoxDb(const ZCabinetModel& model, double f) {
  const double x = f / model.lowFrequency;
  if (model.box == ZCabinetModel::Box::kVented)
    return Db(HighPass2(x, kB4QLow) * HighPass2(x, model.lowQ));
  return Db(HighPass2(x, model.lowQ));
}

double TopDb(const ZCabinetModel& model, double f) {
  const double x = f / model.highFrequency;
  const double y = x / 2.0;
  return -Db(1.0 + std::pow(x, 8.0)) - Db(1.0 + std::pow(y, 4.0));
}

double BreakupDb(const ZCabinetModel& model, double f) {
  double sum = 0.0;
  for (const BreakupMode& mode : kBreakupModes) {
    const double f0 = model.breakup * mode.ratio;
    const double detune = mode.q * (f / f0 - f0 / f);
    sum += model.breakupGain * mode.share / (1.0 + detune * detune);
  }
  return sum;
}

// A piston's directivity at ka sin t as its envelope: -3 dB at 1.6, then falling, without the
// side-lobe nulls that no real cone shows sharply.
double Piston(double ka, double sine) {
  const double u = ka * sine / 1.6;
  return 1.0 / std::sqrt(1.0 + u * u * u);
}

// Pressure at the microphone from every cone and its floor image, relative to the sum at 0 Hz.
double ArrayDb(const ZCabinetModel& model, double f) {
  const double k = 2.0 * std::numbers::pi * f / kSpeedOfSound;
  const double ka = k * model.cone / 2.0;
  std::complex<double> sum = 0.0;
  double still = 0.0;
  for (int32_t row = 0; row < model.rows; ++row) {
    for (int32_t column = 0; column < model.columns; ++column) {
      const double dx = column * model.spacing - model.micOffset;
      const double height = model.height + row * model.spacing;
      for (const double reflection : {1.0, kFloorReflection}) {
        // The image lies as far below the floor as the cone is above it.
        const double dy = reflection == 1.0 ? height - model.height : height + model.height;
        const double lateral = std::hypot(dx, dy);
        const double r = std::hypot(lateral, model.micDistance);
        // Within its own radius a cone's pressure stops growing as 1 / r.
        const double reach = std::hypot(r, model.cone / 2.0);
        // The cardioid microphone faces the baffle: sources off its axis reach it weaker.
        const double pattern = (1.0 + model.micDistance / r) / 2.0;
        const double gain = reflection * pattern * Piston(ka, lateral / reach) / reach;
        sum += std::polar(gain, -k * r);
        still += reflection * pattern / reach;
      }
    }
  }
  return 20.0 * std::log10(std::abs(sum) / still);
}

double BackWaveDb(const ZCabinetModel& model, double f) {
  if (model.backPath <= 0.0) return 0.0;
  const double delay = 2.0 * std::numbers::pi * f * model.backPath / kSpeedOfSound;
  return 20.0 * std::log10(std::abs(1.0 - std::polar(kBackWave, -delay)) / (1.0 - kBackWave));
}

double SpreadDb(const ZCabinetModel& model, double f) {
  const double t = std::clamp(std::log2(f * 4.0 / model.breakup) / 2.0, 0.0, 1.0);
  const double smooth = t * t * (3.0 - 2.0 * t);
  return model.spreadLow + (model.spreadHigh - model.spreadLow) * smooth;
}

constexpr ZCabinetModel kProductCabinets[] = {
    // name, box, low f, Q, cone, columns, rows, spacing, height, mic distance, mic offset,
    // high f, break-up, break-up gain, back path, spread low, spread high
    {"1x15", ZCabinetModel::Box::kVented, 45.0, kButterworthQ, 0.33, 1, 1, 0.0, 0.30, 0.04, 0.06,
     2600.0, 1100.0, 4.0, 0.0, 2.0, 7.0},
    {"2x10", ZCabinetModel::Box::kOpen, 72.0, 0.8, 0.21, 2, 1, 0.27, 0.35, 0.03, 0.04,
     4600.0, 2300.0, 5.0, 0.42, 3.0, 8.0},
    {"4x10", ZCabinetModel::Box::kVented, 50.0, kButterworthQ, 0.21, 2, 2, 0.27, 0.25, 0.025,
     0.02, 5000.0, 2500.0, 5.0, 0.0, 2.5, 8.0},
    {"8x10", ZCabinetModel::Box::kClosed, 60.0, 1.05, 0.21, 2, 4, 0.27, 0.20, 0.025, 0.0,
     3300.0, 1900.0, 3.0, 0.0, 2.0, 6.0},
};

}  // namespace

std::span<const ZCabinetModel> ZProductCabinetModels() { return kProductCabinets; }

void ZCabinetModelCurves(const ZCabinetModel& model, std::vector<float>& magnitude,
                         std::vector<float>& deviation) {
  magnitude.resize(ZCabinetAxis::kPoints);
  deviation.resize(ZCabinetAxis::kPoints);
  for (int32_t i = 0; i < ZCabinetAxis::kPoints; ++i) {
    const double f = ZCabinetAxis::FrequencyOf(i);
    const double db = BoxDb(model, f) + TopDb(model, f) + BreakupDb(model, f) +
                      ArrayDb(model, f) + BackWaveDb(model, f);
    magnitude[i] = static_cast<float>(db);
    deviation[i] = static_cast<float>(SpreadDb(model, f));
  }
}
