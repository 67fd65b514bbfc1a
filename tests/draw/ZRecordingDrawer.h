#pragma once
// A drawer that paints nothing and writes each call it receives, with the positions it was
// given, into a log line: what a forwarding drawer passed on.

#include <cstdio>
#include <string>

#include "draw/ZDrawer.h"

class ZRecordingDrawer : public ZDrawer {
 public:
  ZRecordingDrawer(int32_t width, int32_t height) : width_(width), height_(height) {}

  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  ZRect GetClipRect() const override { return clip; }
  void SetClipRect(const ZRect& rect) override {
    clip = rect;
    Log("SetClipRect", rect);
  }

  using ZDrawer::AlphaMask;
  using ZDrawer::BitBlt;
  using ZDrawer::FillPolygon;
  using ZDrawer::Line;
  using ZDrawer::StretchBlt;
  void PatBlt(const ZRect& t, const ZBitmap&, const ZRect& s, uint8_t, ZBlendMode) override {
    Log("PatBlt", t, s);
  }
  void BitBlt(const ZRect& t, const ZBitmap&, ZPoint p, uint8_t alpha, ZBlendMode m) override {
    Log("BitBlt", t, p);
    last += " " + std::to_string(alpha) + " " + std::to_string(m);
  }
  void AlphaMask(const ZRect& t, const ZAlphaMask&, ZPoint p, uint32_t, ZBlendMode) override {
    Log("AlphaMask", t, p);
  }
  void StretchBlt(const ZRect& t, const ZBitmap&, const ZRect& s, uint8_t, ZBlendMode) override {
    Log("StretchBlt", t, s);
  }
  void StretchBlt(const ZDoubleRect& t, const ZBitmap& b, const ZRect& s, uint8_t a,
                  ZBlendMode m) override {
    if (!passDoubleStretch) return ZDrawer::StretchBlt(t, b, s, a, m);
    char text[96];
    std::snprintf(text, sizeof text, "StretchBltD (%g,%g,%g,%g)", t.x1, t.y1, t.x2, t.y2);
    last = text;
  }
  void StretchBltH(const ZRect& t, const ZBitmap&, const ZRect& s, uint8_t, ZBlendMode) override {
    Log("StretchBltH", t, s);
  }
  void StretchBltV(const ZRect& t, const ZBitmap&, const ZRect& s, uint8_t, ZBlendMode) override {
    Log("StretchBltV", t, s);
  }
  void RotatedBlt(const ZRect& t, const ZBitmap&, const ZRect& s, float, uint8_t,
                  ZBlendMode) override {
    Log("RotatedBlt", t, s);
  }
  void StretchBltArc(const ZRect& t, const ZBitmap&, const ZRect& s, double, double, uint8_t,
                     ZBlendMode) override {
    Log("StretchBltArc", t, s);
  }
  int32_t AlignedTextOut(ZFont&, const ZRect& r, const ZString&, uint32_t, uint32_t,
                         ZBlendMode) override {
    Log("AlignedTextOut", r);
    return 7;
  }
  void LineTo(ZPoint p, const ZPen&) override { Log("LineTo", p); }
  void Line(ZPoint a, ZPoint b, const ZPen&) override { Log("Line", a, b); }
  void LineToF(ZDoublePoint p, const ZPen&) override { Log("LineToF", p); }
  void Line(ZDoublePoint a, ZDoublePoint b, const ZPen&) override { Log("LineF", a, b); }
  void EndLineChain() override { last = "EndLineChain"; }
  void Rectangle(ZRect& r, uint32_t, ZBlendMode) override { Log("Rectangle", r); }
  void FillRectangle(ZRect& r, uint32_t, ZBlendMode) override { Log("FillRectangle", r); }
  void FillRectangleGradient(ZRect& r, uint32_t, uint32_t, int32_t, ZBlendMode) override {
    Log("FillRectangleGradient", r);
  }
  void RoundRectangle(ZRect r, int32_t, uint32_t, ZBlendMode) override {
    Log("RoundRectangle", r);
  }
  void FillRoundRectangle(const ZRect& r, int32_t, uint32_t, ZBlendMode) override {
    Log("FillRoundRectangle", r);
  }
  void Circle(ZPoint c, int32_t, uint32_t, ZBlendMode) override { Log("Circle", c); }
  void FillCircle(ZPoint c, int32_t, uint32_t, ZBlendMode) override { Log("FillCircle", c); }
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, uint32_t, ZBlendMode) override {
    Log("FillTriangle", a, b);
    last += Text(c);
  }
  void PolyLine(std::span<const ZPoint> pts, const ZPen&, ZPoint o) override {
    Log("PolyLine", pts[0], o);
  }
  void PolyLineF(std::span<const ZDoublePoint> pts, const ZPen&, ZPoint o) override {
    Log("PolyLineF", pts[0], o);
  }
  void FillPolygon(std::span<const ZPoint> pts, uint32_t, ZBlendMode, ZPoint o) override {
    Log("FillPolygon", pts[0], o);
  }
  void FillPolygon(std::span<const ZDoublePoint> pts, uint32_t, ZBlendMode, ZPoint o) override {
    Log("FillPolygonF", pts[0], o);
  }
  void PaintHorizontalPolyLine(std::span<const ZDoublePoint> pts, const ZPen&,
                               ZPoint o) override {
    Log("PaintHorizontalPolyLine", pts[0], o);
  }
  void PaintHorizontalGraph(ZGraphPoints& pts, int32_t, ZGraphColors&, ZBlendMode,
                            ZPoint o) override {
    Log("PaintHorizontalGraph", pts[0], o);
  }
  void PaintHorizontalIntervalGraph(ZGraphPoints& pts, std::span<const ZDoublePoint>,
                                    uint32_t, ZBlendMode, ZPoint o) override {
    Log("PaintHorizontalIntervalGraph", pts[0], o);
  }
  void SetPixel(ZPoint p, uint32_t) override { Log("SetPixel", p); }

  ZRect clip{0, 0, 199, 99};
  std::string last;
  bool passDoubleStretch = false;  // false: the base adapter runs

 private:
  static std::string Text(const ZRect& r) {
    return " (" + std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) +
           "," + std::to_string(r.y2) + ")";
  }
  static std::string Text(ZPoint p) {
    return " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  }
  static std::string Text(ZDoublePoint p) {
    char text[64];
    std::snprintf(text, sizeof text, " (%g,%g)", p.x, p.y);
    return text;
  }
  template <class... T>
  void Log(const char* name, const T&... parts) {
    last = name;
    ((last += Text(parts)), ...);
  }

  int32_t width_;
  int32_t height_;
};
