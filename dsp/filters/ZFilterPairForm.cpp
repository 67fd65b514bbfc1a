#include "dsp/filters/ZFilterPairForm.h"

#include <cmath>

namespace {

// One sample of silence through a section in the section form.
double SilentStep(const ZFilter& f, ZFilterState& s) noexcept {
  const double y = f.b1 * s.x1 + f.b2 * s.x2 + f.fb1 * s.y1 + f.fb2 * s.y2;
  s = ZFilterState{y, 0.0, s.y1, s.x1};
  return y;
}

// The next n outputs of the two sections in the section form, without input.
void CascadeSilence(const ZFilter& first, const ZFilter& second, ZFilterState a, ZFilterState b,
                    double* out, int n) noexcept {
  for (int k = 0; k < n; ++k) {
    const double w = SilentStep(first, a);
    const double y = second.b0 * w + second.b1 * b.x1 + second.b2 * b.x2 + second.fb1 * b.y1 +
                     second.fb2 * b.y2;
    b = ZFilterState{y, w, b.y1, b.x1};
    out[k] = y;
  }
}

double Dot(const double* u, const double* v) noexcept {
  double sum = 0.0;
  for (int k = 0; k < 4; ++k) sum += u[k] * v[k];
  return sum;
}

// The two columns c0 and c1 of a 4 x 2 matrix as Q R (modified Gram-Schmidt). Why not the
// normal equations: their Gram matrix squares the condition number, and a cascade near DC,
// whose modes lie close together, then lost digits at every block. A column that is nearly a
// multiple of the other (the sine of their angle below 1e-6), or zero, leaves the rank at one:
// only the longer column is used.
struct ColumnsQR {
  ColumnsQR(const double c0[4], const double c1[4]) noexcept {
    const double n0 = std::sqrt(Dot(c0, c0));
    const double n1 = std::sqrt(Dot(c1, c1));
    if (n0 > 0.0) {
      r00 = n0;
      for (int k = 0; k < 4; ++k) q0[k] = c0[k] / n0;
      r01 = Dot(q0, c1);
      double v[4];
      for (int k = 0; k < 4; ++k) v[k] = c1[k] - r01 * q0[k];
      r11 = std::sqrt(Dot(v, v));
      if (r11 > 1e-6 * n1 && r11 > 0.0) {
        for (int k = 0; k < 4; ++k) q1[k] = v[k] / r11;
        return;
      }
    }
    kept = n0 >= n1 && n0 > 0.0 ? 0 : (n1 > 0.0 ? 1 : -1);
  }
  bool FullRank() const noexcept { return kept < 0 && r00 > 0.0; }

  double q0[4] = {}, q1[4] = {};
  double r00 = 0.0, r01 = 0.0, r11 = 0.0;
  // The one column used when the rank is below two; -1 with full rank or two zero columns.
  int kept = -1;
};

// w of the columns that fits target best (least squares).
void FitColumns(const double c0[4], const double c1[4], const double target[4],
                double w[2]) noexcept {
  const ColumnsQR qr(c0, c1);
  w[0] = w[1] = 0.0;
  if (qr.FullRank()) {
    w[1] = Dot(qr.q1, target) / qr.r11;
    w[0] = (Dot(qr.q0, target) - qr.r01 * w[1]) / qr.r00;
  } else if (qr.kept >= 0) {
    const double* c = qr.kept == 0 ? c0 : c1;
    w[qr.kept] = Dot(c, target) / Dot(c, c);
  }
}

// u of the smallest norm with row0 . u = e[0] and row1 . u = e[1].
void SmallestSolution(const double row0[4], const double row1[4], const double e[2],
                      double u[4]) noexcept {
  const ColumnsQR qr(row0, row1);
  for (int k = 0; k < 4; ++k) u[k] = 0.0;
  if (qr.FullRank()) {
    const double y0 = e[0] / qr.r00;
    const double y1 = (e[1] - qr.r01 * y0) / qr.r11;
    for (int k = 0; k < 4; ++k) u[k] = y0 * qr.q0[k] + y1 * qr.q1[k];
  } else if (qr.kept >= 0) {
    const double* row = qr.kept == 0 ? row0 : row1;
    const double scale = e[qr.kept] / Dot(row, row);
    for (int k = 0; k < 4; ++k) u[k] = scale * row[k];
  }
}

}  // namespace

void ZToPairForm(const ZFilterPair& p, const ZFilter& first, const ZFilter& second,
                 ZFilterState& a, ZFilterState& b) noexcept {
  double r[2];
  CascadeSilence(first, second, a, b, r, 2);
  const double x1 = a.x1, x2 = a.x2, y1 = b.y1, y2 = b.y2;
  // The first two silent outputs of the pair depend on the older history (x3, x4, y3, y4)
  // through two rows; the later ones follow from these. The smallest history that gives them.
  const double m0[4] = {p.b3, p.b4, p.fb3, p.fb4};
  const double m1[4] = {p.b4, 0.0, p.fb4, 0.0};
  const double e[2] = {r[0] - (p.b1 * x1 + p.b2 * x2 + p.fb1 * y1 + p.fb2 * y2),
                       r[1] - (p.b2 * x1 + p.b3 * x2 + p.fb1 * r[0] + p.fb2 * y1 + p.fb3 * y2)};
  double u[4];
  SmallestSolution(m0, m1, e, u);
  a = ZFilterState{y1, x1, y2, x2};
  b = ZFilterState{u[2], u[0], u[3], u[1]};
}

void ZToSectionForm(const ZFilterPair& p, const ZFilter& first, const ZFilter& second,
                    ZFilterState& a, ZFilterState& b) noexcept {
  const ZFilterState4 packed{a.x1, a.x2, b.x1, b.x2, a.y1, a.y2, b.y1, b.y2};
  // The pair's next four outputs without input.
  double target[4];
  ZFilterState4 s = packed;
  for (double& t : target) {
    t = p.b1 * s.x1 + p.b2 * s.x2 + p.b3 * s.x3 + p.b4 * s.x4 + p.fb1 * s.y1 + p.fb2 * s.y2 +
        p.fb3 * s.y3 + p.fb4 * s.y4;
    s = ZFilterState4{0.0, s.x1, s.x2, s.x3, t, s.y1, s.y2, s.y3};
  }
  // The first section's last two outputs w1, w2 are the unknowns: the cascade's silent outputs
  // are affine in them; the pair that fits the pair's best.
  const auto sections = [&](double w1, double w2, double* out) {
    CascadeSilence(first, second, ZFilterState{w1, packed.x1, w2, packed.x2},
                   ZFilterState{packed.y1, w1, packed.y2, w2}, out, 4);
  };
  double base[4], g1[4], g2[4];
  sections(0.0, 0.0, base);
  sections(1.0, 0.0, g1);
  sections(0.0, 1.0, g2);
  double d[4];
  for (int k = 0; k < 4; ++k) {
    g1[k] -= base[k];
    g2[k] -= base[k];
    d[k] = target[k] - base[k];
  }
  double w[2];
  FitColumns(g1, g2, d, w);
  a = ZFilterState{w[0], packed.x1, w[1], packed.x2};
  b = ZFilterState{packed.y1, w[0], packed.y2, w[1]};
}
