/*
 * Keeps a long list cheap by giving views to the visible rows only. A reload, resize, scroll or
 * change of row height goes through LayoutRows, which reads the scroll bar, returns the views of
 * rows that left to their pools and asks the data source for the missing ones. MakeView prefers a
 * pooled view to a new one. The row count and height must be set before UpdateScrollRange, which
 * computes the range from them.
 */
#include "KeyTableView.h"

#include "KeyTableDataSource.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

KeyTableView::KeyTableView(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void KeyTableView::SetDataSource(KeyTableDataSource* source) { source_ = source; }

void KeyTableView::RegisterView(const QString& identifier, ViewMaker maker) {
  pools_[identifier].maker = std::move(maker);
}

QWidget* KeyTableView::MakeView(const QString& identifier) {
  const auto pool = pools_.find(identifier);
  if (pool == pools_.end() || !pool->second.maker) return nullptr;
  if (!pool->second.free.empty()) {
    QWidget* view = pool->second.free.back();
    pool->second.free.pop_back();
    return view;
  }
  QWidget* view = pool->second.maker(viewport());
  if (view == nullptr) return nullptr;
  // LayoutRows places views in viewport coordinates, so the viewport must be the parent even if
  // the maker ignored the one it was given.
  view->setParent(viewport());
  identifierOf_.insert(view, identifier);
  return view;
}

void KeyTableView::Release(QWidget* view) {
  view->hide();
  const auto identifier = identifierOf_.constFind(view);
  if (identifier != identifierOf_.cend()) pools_[*identifier].free.push_back(view);
}

void KeyTableView::reloadData() {
  // The views go back to their pools before the rows are asked for again, so MakeView can hand the
  // same ones out.
  for (const auto& [row, view] : shown_)
    Release(view);
  shown_.clear();
  rowCount_ = source_ != nullptr ? std::max(0, source_->numberOfRowsInTableView(*this)) : 0;
  UpdateScrollRange();
  LayoutRows();
  viewport()->update();
}

void KeyTableView::SetRowHeight(int height) {
  // At least 1, because LayoutRows divides by it.
  rowHeight_ = std::max(1, height);
  UpdateScrollRange();
  LayoutRows();
}

QWidget* KeyTableView::ViewAtRow(int row) const {
  const auto shown = shown_.find(row);
  return shown == shown_.end() ? nullptr : shown->second;
}

void KeyTableView::ScrollToRow(int row) { verticalScrollBar()->setValue(row * rowHeight_); }

void KeyTableView::UpdateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(rowHeight_);
  bar->setPageStep(viewport()->height());
  bar->setRange(0, std::max(0, rowCount_ * rowHeight_ - viewport()->height()));
}

void KeyTableView::LayoutRows() {
  const int top = verticalScrollBar()->value();
  // With rows 34 high, a viewport of 100 and a scroll value of 50, first is 1 and last is 150 / 34
  // = 4; row 1 then sits at y = 34 - 50 = -16, partly cut off.
  const int first = top / rowHeight_;
  const int last = std::min(rowCount_ - 1, (top + viewport()->height()) / rowHeight_);
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (it->first < first || it->first > last) {
      Release(it->second);
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  groupRows_.clear();
  for (int row = first; row <= last && source_ != nullptr; ++row) {
    if (source_->tableViewIsGroupRow(*this, row)) groupRows_.push_back(row);
    // A row that stayed visible keeps its view as it is; only reloadData has it filled again.
    if (shown_.count(row) != 0) continue;
    if (QWidget* view = source_->tableViewViewFor(*this, row)) shown_[row] = view;
  }
  for (const auto& [row, view] : shown_) {
    view->setGeometry(0, row * rowHeight_ - top, viewport()->width(), rowHeight_);
    view->show();
  }
}

void KeyTableView::paintEvent(QPaintEvent*) {
  // Group headers are drawn across the whole width, under their view.
  QPainter painter(viewport());
  const int top = verticalScrollBar()->value();
  for (int row : groupRows_) {
    painter.fillRect(0, row * rowHeight_ - top, viewport()->width(), rowHeight_,
                     palette().color(QPalette::AlternateBase));
  }
}

void KeyTableView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
  LayoutRows();
}

void KeyTableView::scrollContentsBy(int, int) {
  LayoutRows();
  viewport()->update();
}
