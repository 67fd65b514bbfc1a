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

// z of the symmetric system g·z = r; where g is singular, the solution of its larger diagonal
// term alone (the rows then say the same), or none.
void Solve2(const double g[3], const double r[2], double z[2]) noexcept {
  const double det = g[0] * g[2] - g[1] * g[1];
  z[0] = z[1] = 0.0;
  if (std::fabs(det) > 1e-12 * g[0] * g[2] && det != 0.0) {
    z[0] = (g[2] * r[0] - g[1] * r[1]) / det;
    z[1] = (g[0] * r[1] - g[1] * r[0]) / det;
  } else if (g[0] >= g[2] && g[0] > 0.0) {
    z[0] = r[0] / g[0];
  } else if (g[2] > 0.0) {
    z[1] = r[1] / g[2];
  }
}

double Dot(const double* u, const double* v, int n) noexcept {
  double sum = 0.0;
  for (int k = 0; k < n; ++k) sum += u[k] * v[k];
  return sum;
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
  const double g[3] = {Dot(m0, m0, 4), Dot(m0, m1, 4), Dot(m1, m1, 4)};
  double z[2];
  Solve2(g, e, z);
  double u[4];
  for (int k = 0; k < 4; ++k) u[k] = z[0] * m0[k] + z[1] * m1[k];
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
  const double g[3] = {Dot(g1, g1, 4), Dot(g1, g2, 4), Dot(g2, g2, 4)};
  const double rhs[2] = {Dot(g1, d, 4), Dot(g2, d, 4)};
  double w[2];
  Solve2(g, rhs, w);
  a = ZFilterState{w[0], packed.x1, w[1], packed.x2};
  b = ZFilterState{packed.y1, w[0], packed.y2, w[1]};
}
