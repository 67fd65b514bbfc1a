#pragma once
// A plain reference of the blend formulas, written apart from the drawing code: one channel at a
// time, with its own HSV conversion; and random pixels with the byte ends well represented.

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

namespace blendtest {

struct Rgb {
  int r, g, b;
};

inline Rgb Channels(uint32_t p) { return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}; }
inline int AlphaOf(uint32_t p) { return int(p >> 24); }
inline uint32_t Pack(int a, Rgb c) {
  return uint32_t(a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

inline void ToHsv(Rgb c, int& h, int& s, int& v) {
  const int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  v = mx;
  if (mx == mn) {
    h = s = 0;
    return;
  }
  const int diff = mx - mn;
  s = 255 * diff / mx;
  if (c.r == mx) h = 255 * (c.g - c.b) / (6 * diff);
  else if (c.g == mx) h = 85 + 255 * (c.b - c.r) / (6 * diff);
  else h = 170 + 255 * (c.r - c.g) / (6 * diff);
  h &= 255;
}

inline Rgb FromHsv(int h, int s, int v) {
  if (s == 0) return {v, v, v};
  const int h6 = h * 6, sector = h6 >> 8, f = h6 & 255;
  const int p = ((255 - s) * (v + 1)) >> 8;
  const int t = ((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8;
  const int q = ((255 - ((f * (s + 1)) >> 8)) * (v + 1)) >> 8;
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

inline int MixRule(int d, int r, int a) {
  if (a == 0) return d;
  if (a == 255) return r;
  return (d * (255 - a) + r * a) >> 8;
}

inline int Trunc(int x, int y) { return x / y; }  // C++ division truncates toward zero

// Destination pixel after a blit of source pixel s with alpha byte o in the given mode.
inline uint32_t Reference(int mode, uint32_t dst, uint32_t src, int o) {
  if (mode == 12) return src;
  const int a = ((AlphaOf(src) + 1) * o) >> 8;
  const int da = AlphaOf(dst);
  const Rgb d = Channels(dst), s = Channels(src);
  const int dc[3] = {d.r, d.g, d.b}, sc[3] = {s.r, s.g, s.b};
  int out[3];
  auto mixed = [&](auto target) {
    for (int i = 0; i < 3; ++i) out[i] = MixRule(dc[i], target(dc[i], sc[i]), a);
    return Pack(da, {out[0], out[1], out[2]});
  };
  auto folded = [&](auto value) {
    for (int i = 0; i < 3; ++i) out[i] = value(dc[i], sc[i]);
    return Pack(da, {out[0], out[1], out[2]});
  };
  auto mul = [](int dv, int sv) { return ((dv + 1) * sv) >> 8; };
  auto scr = [](int dv, int sv) { return 255 - (((255 - sv) * (256 - dv)) >> 8); };
  auto hsv = [&](int mode7) {
    int hd, sd, vd, hs, ss, vs;
    ToHsv(d, hd, sd, vd);
    ToHsv(s, hs, ss, vs);
    Rgb t{};
    switch (mode7) {
      case 7: t = FromHsv(hs, sd, vd); break;
      case 8: t = FromHsv(hs, ss, std::max({d.r, d.g, d.b})); break;
      case 9: t = FromHsv(hs, ((ss + 1) * sd) >> 8, std::max({d.r, d.g, d.b})); break;
      case 10: t = FromHsv(hd, ss, vd); break;
      default: t = FromHsv(hd, sd, vs); break;
    }
    return Pack(da, {MixRule(d.r, t.r, a), MixRule(d.g, t.g, a), MixRule(d.b, t.b, a)});
  };
  auto scaleValue = [&](int m, int n) {
    if (m == 0) return Pack(da, {n, n, n});
    return Pack(da, {d.r * n / m, d.g * n / m, d.b * n / m});
  };
  switch (mode) {
    case 1: return mixed([](int, int sv) { return sv; });
    case 2:
      return mixed([&](int dv, int sv) {
        return dv < 128 ? 2 * mul(dv, sv) : 255 - (((255 - sv) * (512 - 2 * dv)) >> 8);
      });
    case 3: return mixed(mul);
    case 4: return mixed(scr);
    case 5:
      return mixed([&](int dv, int sv) {
        if (dv == 255) return scr(dv, sv);
        if (dv == 0) return mul(dv, sv);
        return (mul(dv, sv) * (255 - dv) + scr(dv, sv) * dv) >> 8;
      });
    case 6:
      return mixed([&](int dv, int sv) {
        if (dv == 0) return scr(dv, sv);
        if (dv == 255) return mul(dv, sv);
        return (mul(dv, sv) * dv + scr(dv, sv) * (255 - dv)) >> 8;
      });
    case 7: case 8: case 9: case 10: case 11: return hsv(mode);
    case 13:
      if (da == 0) return Pack(a, s);
      return Pack(std::min(da + a, 255), {MixRule(d.r, s.r, a), MixRule(d.g, s.g, a),
                                          MixRule(d.b, s.b, a)});
    case 14: return mixed([](int dv, int) { return 255 - dv; });
    case 15: return folded([&](int dv, int sv) { return std::min(dv + (((sv + 1) * a) >> 8), 255); });
    case 16: return folded([&](int dv, int sv) { return std::max(dv - (((sv + 1) * a) >> 8), 0); });
    case 17:
      if (da == 0) return Pack(a, s);
      return mixed([](int dv, int sv) { return (sv + dv) >> 1; });
    case 18: return mixed([](int dv, int sv) { return std::min(sv, dv); });
    case 19: return mixed([](int dv, int sv) { return std::max(sv, dv); });
    case 20: {
      const int m = std::max({d.r, d.g, d.b}), k = ((std::max({s.r, s.g, s.b}) + 1) * a) >> 8;
      return scaleValue(m, std::min(m + k, 255));
    }
    case 21: {
      const int m = std::max({d.r, d.g, d.b}), k = ((256 - std::max({s.r, s.g, s.b})) * a) >> 8;
      return scaleValue(m, std::max(m - k, 0));
    }
    case 22: return mixed([](int dv, int sv) { return std::max(sv - dv, 0); });
    case 23:
      return mixed([](int dv, int sv) {
        return std::clamp(Trunc((4335 - 16 * sv) * (dv - 127), 255), -127, 128) + 127;
      });
    case 24: return mixed([](int dv, int sv) { return 127 + Trunc((dv - 127) * sv, 255); });
    case 25:
      return folded([&](int dv, int sv) {
        const int k = ((sv + 1) * a) >> 8;
        return k == 255 ? 255 : std::min(dv * 255 / (255 - k), 255);
      });
    default:
      return folded([&](int dv, int sv) {
        const int k = ((256 - sv) * a) >> 8;
        return k == 255 ? 0 : std::clamp(Trunc((dv - k) * 255, 255 - k), 0, 255);
      });
  }
}

// Random bytes with the ends 0, 1, 254 and 255 well represented.
inline uint32_t RandomByte(std::mt19937& rng) {
  static constexpr std::array<uint32_t, 4> kEnds = {0, 1, 254, 255};
  const uint32_t pick = rng();
  return (pick & 3) == 0 ? kEnds[(pick >> 2) & 3] : (pick >> 8) & 255;
}

inline uint32_t RandomPixel(std::mt19937& rng) {
  return RandomByte(rng) << 24 | RandomByte(rng) << 16 | RandomByte(rng) << 8 | RandomByte(rng);
}


// A pixel after the colour operation of the mode at coverage c; in Copy the colour's R, G, B
// with the effective alpha replace the pixel.
inline uint32_t ReferenceCoverage(int mode, uint32_t dst, uint32_t color, int c) {
  if (mode == 12) return (color & 0x00FFFFFFu) | uint32_t(((AlphaOf(color) + 1) * c) >> 8) << 24;
  return Reference(mode, dst, color, c);
}

}  // namespace blendtest
