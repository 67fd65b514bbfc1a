#include "gui/layouts/ZGridLayout.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZStyleServices.h"
#include "gui/layouts/ZLayoutDetail.h"

namespace {

using layout_detail::CeilDiv;
using layout_detail::Div;
using layout_detail::IsPlastic;
using layout_detail::PlasticHeight;
using layout_detail::PlasticWidth;
using layout_detail::Shown;

}  // namespace

ZGridLayout::ZGridLayout(ZControl& owner, int32_t columns) : ZLayout(owner), columns_(columns) {
  AddRow();
}

ZControl*& ZGridLayout::Cell(int32_t row, int32_t column) noexcept {
  ZControl** cells = heapCells_.empty() ? inlineCells_.data() : heapCells_.data();
  return cells[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

ZControl* ZGridLayout::CellAt(int32_t row, int32_t column) const noexcept {
  if (row < 0 || row >= Rows() || column < 0 || column >= columns_) return nullptr;
  ZControl* const* cells = heapCells_.empty() ? inlineCells_.data() : heapCells_.data();
  return cells[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

void ZGridLayout::SizeCells(bool clear) {
  const size_t count = static_cast<size_t>(std::max(columns_, 0)) * rows_.size();
  if (count > kInlineCells || !heapCells_.empty()) {
    if (heapCells_.empty()) heapCells_.assign(inlineCells_.begin(), inlineCells_.end());
    heapCells_.resize((count + kInlineCells - 1) / kInlineCells * kInlineCells, nullptr);
    if (clear) std::fill(heapCells_.begin(), heapCells_.end(), nullptr);
  } else if (clear) {
    inlineCells_.fill(nullptr);
  }
}

void ZGridLayout::AddRow() {
  rows_.push_back(Row{});
  SizeCells(false);
  cursorRow_ = Rows() - 1;
  cursorColumn_ = 0;
}

void ZGridLayout::Advance(int32_t cells) {
  for (int32_t i = 0; i < cells; ++i) {
    if (cursorRow_ >= Rows()) AddRow();
    if (++cursorColumn_ >= columns_) {
      cursorColumn_ = 0;
      ++cursorRow_;
    }
  }
}

void ZGridLayout::SkipCell() {
  if (cursorRow_ == Rows()) AddRow();
  Advance(1);
}

void ZGridLayout::Load(ZXMLItem& node) {
  ZLayout::Load(node);
  ZDescriptionReader in(node);
  int32_t columns = columns_;
  if (in.Int("columns", columns)) {
    // A grid needs a column; a hostile count must not size the cell array.
    columns_ = std::clamp(columns, 1, 1024);
    SizeCells(true);
    cursorColumn_ = std::min(cursorColumn_, columns_ - 1);
  }
  bool present = false;
  const bool fill = in.Truth("verticalfill", present);
  if (present) verticalFill = fill;
}

void ZGridLayout::Attach(ZControl& control) {
  if (columns_ <= 0) {
    ZLayout::Attach(control);
    return;
  }
  if (cursorRow_ == Rows()) AddRow();
  if (ZControl* previous = Cell(cursorRow_, cursorColumn_)) RemoveControl(*previous);
  Cell(cursorRow_, cursorColumn_) = &control;
  ZLayout::Attach(control);
  control.SetLayoutSpan(1, 1);
  Advance(1);
}

void ZGridLayout::RemoveControl(ZControl& control) {
  ZLayout::RemoveControl(control);
  for (int32_t r = 0; r < Rows(); ++r) {
    for (int32_t c = 0; c < columns_; ++c) {
      if (Cell(r, c) == &control) {
        Cell(r, c) = nullptr;
        return;
      }
    }
  }
}

void ZGridLayout::SetSpan(ZControl& control, int32_t count, bool advance) {
  control.SetLayoutSpan(count, control.LayoutSpanY());
  if (advance && count > 1) Advance(count - 1);
}

void ZGridLayout::LoadControlAttributes(ZControl& control, ZXMLItem& node) {
  ZDescriptionReader in(node);
  int32_t span = 0;
  if (in.Int("hspan", span)) {
    SetSpan(control, span, false);
    // Bounded by the grid: a hostile span must not add rows without end.
    if (span > 1) Advance(std::min(span, columns_) - 1);
  }
  if (in.Int("vspan", span)) control.SetLayoutSpan(control.LayoutSpanX(), span);
}

int32_t ZGridLayout::SpanAt(const ZControl& control, int32_t column) const noexcept {
  return std::min(control.LayoutSpanX(), columns_ - column);
}

void ZGridLayout::Measure(ZControl&, ZLayoutMeasure& v, const ZLayoutMetrics& metrics) {
  const int32_t rows = Rows();
  const int32_t sA = Controls().empty() ? 0 : Spacing(4);
  const int32_t sB = Controls().empty() ? 0 : Spacing(5);
  // Rows.
  for (int32_t r = 0; r < rows; ++r) {
    Row& row = rows_[static_cast<size_t>(r)];
    row.height = 0;
    row.plastic = true;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Cell(r, c);
      if (!Shown(cell) || cell->LayoutSpanY() > 1) continue;
      row.height = std::max(row.height, metrics.height(*cell));
      if (!IsPlastic(*cell)) row.plastic = false;
    }
  }
  if (columns_ <= 0) return;
  // Columns.
  const size_t n = static_cast<size_t>(columns_);
  std::vector<int32_t> w(n, 0), q(n, 0);
  std::vector<bool> holds(n, false);
  int32_t counted = 0, smallest = INT32_MAX, largest = INT32_MIN;
  for (int32_t c = 0; c < columns_; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      ZControl* cell = Cell(r, c);
      if (!Shown(cell) || rows_[static_cast<size_t>(r)].plastic) continue;
      const int32_t span = SpanAt(*cell, c);
      ++counted;
      smallest = std::min(smallest, span);
      largest = std::max(largest, span);
      // The columns a cell spans are covered as the arrangement counts them, spacing and all.
      for (int32_t j = c; j < c + std::max(span, 1); ++j) holds[static_cast<size_t>(j)] = true;
      if (span > 1) continue;
      int32_t& width = w[static_cast<size_t>(c)];
      if (IsPlastic(*cell)) {
        width = std::max(width, PlasticWidth(*cell, rows_[static_cast<size_t>(r)].height));
      } else {
        width = std::max(width, metrics.width(*cell));
        q[static_cast<size_t>(c)] = std::max(q[static_cast<size_t>(c)], cell->layoutRatio.x);
      }
    }
  }
  if (counted == 0) return;
  // Spanning cells.
  for (int32_t k = std::max(smallest, 2); k <= largest; ++k) {
    for (int32_t c = 0; c < columns_; ++c) {
      for (int32_t r = 0; r < rows; ++r) {
        ZControl* cell = Cell(r, c);
        if (!Shown(cell) || rows_[static_cast<size_t>(r)].plastic || SpanAt(*cell, c) != k) continue;
        const int32_t e = metrics.width(*cell);
        // As the arrangement does, a spanning ratio control makes its first column a ratio
        // column; otherwise the arrangement shares out a width this measurement never asked for.
        int32_t qmax = 0;
        for (int32_t j = c; j < c + k; ++j) qmax = std::max(qmax, q[static_cast<size_t>(j)]);
        const auto raiseRatio = [&] {
          if (cell->layoutRatio.x > qmax) q[static_cast<size_t>(c)] = cell->layoutRatio.x;
        };
        int64_t sum = 0;
        bool ratioFound = false;
        for (int32_t j = c; j < c + k; ++j) {
          if (q[static_cast<size_t>(j)] > 0) {
            ratioFound = true;
            if (sum < e) {
              int64_t rest = e, ratios = 0;
              for (int32_t i = c; i < c + k; ++i) {
                if (q[static_cast<size_t>(i)] > 0) {
                  ratios += q[static_cast<size_t>(i)];
                } else {
                  rest -= w[static_cast<size_t>(i)];
                }
              }
              for (int32_t i = c; i < c + k; ++i) {
                const int32_t qi = q[static_cast<size_t>(i)];
                if (qi > 0) w[static_cast<size_t>(i)] = std::max(w[static_cast<size_t>(i)], Div(qi * rest, ratios));
              }
            }
            break;
          }
          sum += w[static_cast<size_t>(j)];
        }
        if (ratioFound || e <= sum) {
          raiseRatio();
          continue;
        }
        int64_t total = sum;
        if (total == 0) {
          w[static_cast<size_t>(c)] = e;
          q[static_cast<size_t>(c)] = std::max(q[static_cast<size_t>(c)], cell->layoutRatio.x);
          continue;
        }
        // The excess spread in proportion to the widths.
        int64_t excess = e - total;
        for (int32_t j = c; j < c + k && total > 0; ++j) {
          int32_t& width = w[static_cast<size_t>(j)];
          const int32_t share = Div(int64_t(width) * excess, total);
          total -= width;
          width += share;
          excess -= share;
        }
        raiseRatio();
      }
    }
  }
  // Ratio columns.
  int64_t ratioSum = 0;
  for (int32_t qi : q) ratioSum += qi;
  // Rounded up, so that the shares the arrangement rounds down still give every ratio column
  // its width.
  int64_t d = 0;
  for (size_t c = 0; c < n; ++c) {
    if (q[c] > 0) d = std::max<int64_t>(d, CeilDiv(int64_t(w[c]) * ratioSum, q[c]));
  }
  for (size_t c = 0; c < n; ++c) {
    if (q[c] > 0) w[c] = CeilDiv(q[c] * d, ratioSum);
  }
  PlasticRowHeights(w);
  measuredWidths_ = w;
  // Totals.
  int64_t width = 0;
  int32_t holding = 0;
  for (size_t c = 0; c < n; ++c) {
    width += w[c];
    holding += holds[c] ? 1 : 0;
  }
  width += int64_t(holding - 1) * sB;
  int64_t height = 0;
  for (const Row& row : rows_) {
    if (row.height > 0) height += row.height + sA;
  }
  height = std::max<int64_t>(height - sA, 0);
  const int32_t h = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX / 2));
  v.consumedHeight += h + sA;
  v.requiredHeight -= h + sA;
  v.removableLeft = v.removableRight = 0;
  v.removableTop = std::max(std::min(-v.requiredHeight, sA), 0);
  v.requiredHeight = std::max(v.requiredHeight, 0);
  v.requiredWidth = std::max<int32_t>(v.requiredWidth, static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX / 2)));
}

void ZGridLayout::PlasticRowHeights(const std::vector<int32_t>& widths) {
  for (int32_t r = 0; r < Rows(); ++r) {
    Row& row = rows_[static_cast<size_t>(r)];
    if (!row.plastic) continue;
    row.height = 0;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Cell(r, c);
      if (!Shown(cell) || !IsPlastic(*cell) || cell->LayoutSpanY() > 1) continue;
      row.height = std::max(row.height, PlasticHeight(*cell, widths[static_cast<size_t>(c)]));
    }
  }
}

ZRect ZGridLayout::Arrange(ZControl&, ZRect rect) {
  const int32_t rows = Rows();
  if (columns_ <= 0) return rect;
  const int32_t sA = Controls().empty() ? 0 : Spacing(4);
  const int32_t sB = Controls().empty() ? 0 : Spacing(5);
  const size_t n = static_cast<size_t>(columns_);
  std::vector<int32_t> f(n, 0), q(n, 0), cover(n, 0);
  // Columns, from the current sizes: the single cells of every column first, then the spanning
  // cells by their span, shortest first, as the measurement takes them, so that a spanning cell
  // sees what the shorter ones gave the columns it spans.
  for (int32_t pass = 1; pass <= std::max(columns_, 1); ++pass) {
  for (int32_t c = 0; c < columns_; ++c) {
    for (int32_t r = 0; r < rows; ++r) {
      ZControl* cell = Cell(r, c);
      const Row& row = rows_[static_cast<size_t>(r)];
      if (!Shown(cell) || row.plastic) continue;
      const int32_t span = SpanAt(*cell, c);
      const size_t ci = static_cast<size_t>(c);
      if (std::max(span, 1) != pass) continue;
      if (span <= 1) {
        if (IsPlastic(*cell)) {
          f[ci] = std::max(f[ci], PlasticWidth(*cell, row.height));
        } else if (cell->layoutRatio.x == 0) {
          f[ci] = std::max(f[ci], cell->OccupiedSize().x + 2 * cell->effectiveLayoutBorder.x);
        } else {
          q[ci] = std::max(q[ci], cell->layoutRatio.x);
        }
        if (span >= 1) ++cover[ci];
        continue;
      }
      int64_t ratios = 0, fixed = 0;
      int32_t qmax = 0;
      for (int32_t j = c; j < c + span; ++j) {
        const size_t ji = static_cast<size_t>(j);
        ++cover[ji];
        ratios += q[ji];
        qmax = std::max(qmax, q[ji]);
        fixed += f[ji];
      }
      // The cell holds the control's border too, as a single cell does.
      const int32_t e = (IsPlastic(*cell) ? PlasticWidth(*cell, row.height) : cell->minimalSize.x) +
                        2 * cell->effectiveLayoutBorder.x;
      if (cell->layoutRatio.x == 0 && fixed < e) {
        if (qmax < 1) {
          const int32_t p = Div(e - fixed, span);
          for (int32_t j = c + 1; j < c + span; ++j) f[static_cast<size_t>(j)] += p;
          f[ci] += static_cast<int32_t>(e - fixed - int64_t(span - 1) * p);
        } else {
          int64_t rest = e;
          for (int32_t j = c; j < c + span; ++j) {
            if (q[static_cast<size_t>(j)] == 0) rest -= f[static_cast<size_t>(j)];
          }
          for (int32_t j = c; j < c + span; ++j) {
            const size_t ji = static_cast<size_t>(j);
            if (q[ji] > 0) f[ji] = std::max(f[ji], Div(q[ji] * rest, ratios));
          }
        }
      }
      if (cell->layoutRatio.x > qmax) q[ci] = cell->layoutRatio.x;
    }
  }
  }
  int32_t covered = 0;
  int64_t ratioSum = 0;
  for (size_t c = 0; c < n; ++c) {
    covered += cover[c] > 0 ? 1 : 0;
    ratioSum += q[c];
  }
  // Rows, from the current sizes.
  std::vector<int32_t> rowRatio(static_cast<size_t>(rows), 0);
  for (int32_t r = 0; r < rows; ++r) {
    Row& row = rows_[static_cast<size_t>(r)];
    row.height = 0;
    row.plastic = true;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Cell(r, c);
      if (!Shown(cell) || cell->LayoutSpanY() > 1) continue;
      const int32_t h = cell->IsCollapsed() ? cell->collapsedSize.y : cell->size.y;
      row.height = std::max(row.height, 2 * cell->effectiveLayoutBorder.y + h);
      rowRatio[static_cast<size_t>(r)] = std::max(rowRatio[static_cast<size_t>(r)], cell->layoutRatio.y);
      if (!IsPlastic(*cell)) row.plastic = false;
    }
  }
  // Vertical fill.
  if (verticalFill) {
    int64_t left = rect.y2 - rect.y1 + 1;
    int64_t rowRatios = 0;
    int32_t used = 0;
    for (int32_t r = 0; r < rows; ++r) {
      const Row& row = rows_[static_cast<size_t>(r)];
      const int32_t ratio = rowRatio[static_cast<size_t>(r)];
      if (ratio != 0 || row.height > 0) ++used;
      if (ratio == 0) left -= row.height;
      rowRatios += ratio;
    }
    left -= int64_t(used - 1) * sA;
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t ratio = rowRatio[static_cast<size_t>(r)];
      if (ratio == 0) continue;
      const int32_t h = Div(ratio * left, rowRatios);
      rows_[static_cast<size_t>(r)].height = h;
      left -= h;
      rowRatios -= ratio;
    }
  }
  // Ratio columns.
  int64_t g = rect.x2 - rect.x1 + 1 - int64_t(std::max(covered, 1) - 1) * sB;
  for (size_t c = 0; c < n; ++c) {
    if (q[c] == 0) g -= f[c];
  }
  for (size_t c = 0; c < n; ++c) {
    if (q[c] <= 0) continue;
    f[c] = std::max(Div(q[c] * g, ratioSum), f[c]);
    g -= f[c];
    ratioSum -= q[c];
  }
  PlasticRowHeights(f);
  // Column ends.
  std::vector<int32_t> end(n, 0);
  int32_t x = rect.x1;
  for (size_t c = 0; c < n; ++c) {
    x += f[c] + (cover[c] > 0 ? sB : 0);
    end[c] = x;
  }
  // Placement.
  int32_t y = rect.y1;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t height = rows_[static_cast<size_t>(r)].height;
    if (height <= 0) continue;
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = Cell(r, c);
      if (!Shown(cell)) continue;
      const int32_t k = std::max(SpanAt(*cell, c), 1);
      const int32_t spanRows = std::min(cell->LayoutSpanY(), rows - r);
      int32_t bottom = y - 1;
      for (int32_t i = 0; i < spanRows; ++i) bottom += rows_[static_cast<size_t>(r + i)].height;
      if (spanRows > 1) bottom += (spanRows - 1) * sA;
      const int32_t left = c == 0 ? rect.x1 : end[static_cast<size_t>(c - 1)];
      cell->PlaceInRect({left, y, end[static_cast<size_t>(c + k - 1)] - sB - 1, bottom});
    }
    y += height + sA;
  }
  return {rect.x1, y, rect.x2, rect.y2};
}

int32_t ZGridLayout::GetResizableAxes() const {
  int32_t axes = 0;
  for (int32_t r = 0; r < Rows(); ++r) {
    for (int32_t c = 0; c < columns_; ++c) {
      ZControl* cell = CellAt(r, c);
      if (!Shown(cell)) continue;
      if (cell->layoutRatio.x > 0 && (cell->GetResizableAxes() & 1) != 0) axes |= 1;
      if (verticalFill && cell->layoutRatio.y > 0 && (cell->GetResizableAxes() & 2) != 0) axes |= 2;
    }
  }
  return axes;
}
