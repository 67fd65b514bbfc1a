// The blend program: the blend core's per-pixel arithmetic (draw/blend/ZBlendPixel.h and the
// HSV conversions of ZColor) for the modes that need the target pixel, in integers as the
// software drawer computes it, so both drawers give the same bytes. The fixed pipeline still
// transforms the vertices and interpolates their colour and texture position.

#include "draw/gl/ZOpenGLBlend.h"

const char* const kZBlendFragmentShader = R"glsl(#version 130
uniform sampler2D paint;  // the primitive's texture, unit 0
uniform sampler2D frame;  // the copy of the target, unit 1, texel for pixel
uniform int mode;
uniform int paintKind;    // 0 colour, 1 colour through a mask, 2 image by opacity

ivec4 Bytes(vec4 v) { return ivec4(floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5)); }
int Effective(int first, int second) { return ((first + 1) * second) >> 8; }
// Truncated toward zero, as C++ divides.
int Quotient(int n, int d) { return n < 0 ? -((-n) / d) : n / d; }
int Modulated(int d, int s) { return ((d + 1) * s) >> 8; }
int Screened(int d, int s) { return 255 - (((256 - d) * (255 - s)) >> 8); }
// (d (255 - a) + r a) >> 8 with exact ends.
int Mixed(int d, int r, int a) {
  int toTarget = a == 255 ? 256 : a;
  int toPixel = a == 0 ? 256 : 255 - a;
  return (d * toPixel + r * toTarget) >> 8;
}

ivec3 ToHSV(ivec3 c) {
  int top = max(c.r, max(c.g, c.b));
  int spread = top - min(c.r, min(c.g, c.b));
  int difference = c.r - c.g;
  int sector = 170;
  if (c.r == top) {
    difference = c.g - c.b;
    sector = 0;
  } else if (c.g == top) {
    difference = c.b - c.r;
    sector = 85;
  }
  int saturation = top == 0 ? 0 : Quotient(spread * 255, top);
  int hue = ((spread == 0 ? 0 : Quotient(difference * 255, 6 * spread)) + sector) & 255;
  return ivec3(hue, saturation, top);
}

ivec3 FromHSV(int h, int s, int v) {
  int t = h * 6;
  int f = t & 255;
  int q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
  int p = ((255 - s) * (v + 1)) >> 8;
  int u = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8;
  int sector = t >> 8;
  if (sector == 0) return ivec3(v, u, p);
  if (sector == 1) return ivec3(q, v, p);
  if (sector == 2) return ivec3(p, v, u);
  if (sector == 3) return ivec3(p, q, v);
  if (sector == 4) return ivec3(u, p, v);
  return ivec3(v, p, q);
}

ivec3 HSVTarget(ivec3 d, ivec3 s) {
  ivec3 pixel = ToHSV(d);
  ivec3 color = ToHSV(s);
  if (mode == 7) return FromHSV(color.x, pixel.y, pixel.z);
  if (mode == 8) return FromHSV(color.x, color.y, pixel.z);
  if (mode == 9) return FromHSV(color.x, ((color.y + 1) * pixel.y) >> 8, pixel.z);
  if (mode == 10) return FromHSV(pixel.x, color.y, pixel.z);
  return FromHSV(pixel.x, pixel.y, color.z);
}

// The target of the mixing modes for one channel.
int ChannelTarget(int d, int s) {
  if (mode == 2) return d < 128 ? 2 * Modulated(d, s) : 255 - (((255 - s) * (512 - 2 * d)) >> 8);
  if (mode == 3) return Modulated(d, s);
  if (mode == 4) return Screened(d, s);
  if (mode == 5 || mode == 6) {
    int dark = mode == 5 ? Modulated(d, s) : Screened(d, s);
    int bright = mode == 5 ? Screened(d, s) : Modulated(d, s);
    if (d == 0) return dark;
    if (d == 255) return bright;
    return ((255 - d) * dark + d * bright) >> 8;
  }
  if (mode == 14) return 255 - d;
  // Average: the frame's pixels are never transparent.
  if (mode == 17) return (s + d) >> 1;
  if (mode == 18) return min(d, s);
  if (mode == 19) return max(d, s);
  if (mode == 22) return s > d ? s - d : 0;
  if (mode == 23) return clamp(Quotient((4335 - 16 * s) * (d - 127), 255), -127, 128) + 127;
  return 127 + Quotient((d - 127) * s, 255);  // DecContrast
}

// The contrast modes that scale the amount by a themselves.
int FoldedChannel(int d, int s, int a) {
  if (mode == 25) {
    int k = ((s + 1) * a) >> 8;
    return k == 255 ? 255 : min((d * 255) / (255 - k), 255);
  }
  int k = ((256 - s) * a) >> 8;
  return k == 255 ? 0 : clamp(Quotient((d - k) * 255, 255 - k), 0, 255);
}

// Every channel scaled from the largest m to n; black becomes grey n.
ivec3 ScaledValue(ivec3 d, int m, int n) { return m == 0 ? ivec3(n) : (d * n) / m; }

void main() {
  ivec4 color = Bytes(gl_Color);
  ivec3 s = color.rgb;
  int a = color.a;  // at full coverage the effective alpha is the colour's
  if (paintKind == 1) {
    a = Effective(color.a, Bytes(texture2D(paint, gl_TexCoord[0].st)).a);
  } else if (paintKind == 2) {
    ivec4 texel = Bytes(texture2D(paint, gl_TexCoord[0].st));
    s = texel.rgb;
    a = Effective(texel.a, color.a);
  }
  ivec3 d = Bytes(texelFetch(frame, ivec2(gl_FragCoord.xy), 0)).rgb;
  ivec3 r;
  if (mode >= 7 && mode <= 11) {
    ivec3 t = HSVTarget(d, s);
    r = ivec3(Mixed(d.r, t.r, a), Mixed(d.g, t.g, a), Mixed(d.b, t.b, a));
  } else if (mode == 20 || mode == 21) {
    int m = max(d.r, max(d.g, d.b));
    int top = max(s.r, max(s.g, s.b));
    int n = mode == 20 ? min(m + (((top + 1) * a) >> 8), 255)
                       : max(m - (((256 - top) * a) >> 8), 0);
    r = ScaledValue(d, m, n);
  } else if (mode == 25 || mode == 26) {
    r = ivec3(FoldedChannel(d.r, s.r, a), FoldedChannel(d.g, s.g, a),
              FoldedChannel(d.b, s.b, a));
  } else {
    r = ivec3(Mixed(d.r, ChannelTarget(d.r, s.r), a), Mixed(d.g, ChannelTarget(d.g, s.g), a),
              Mixed(d.b, ChannelTarget(d.b, s.b), a));
  }
  gl_FragColor = vec4(vec3(r) / 255.0, 1.0);
}
)glsl";
