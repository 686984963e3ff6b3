#include "ScreenFit.h"

#include "FrameExtentsNotices.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <utility>

namespace {

FrameReader& Reader() {
  static FrameReader reader;
  return reader;
}

// The window's own report: a widget's frame is refreshed only by its window's moves and resizes,
// and the window manager may report the frame after the last of them.
QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (handle == nullptr) return {};
  return Reader() ? Reader()(*handle) : handle->frameMargins();
}

bool Grown(const QMargins& frame, const QMargins& from) {
  return frame.left() > from.left() || frame.top() > from.top() || frame.right() > from.right() ||
         frame.bottom() > from.bottom();
}

// Returns the frame it reckoned with.
QMargins Fit(QWidget* window) {
  QMargins frame = FrameMargins(window);
  const QWidget* owner =
      window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  if (frame.isNull() && owner != nullptr && owner->isVisible()) frame = FrameMargins(owner);
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return frame;
  // The minimum size of a window with a layout is the layout's, known once it is laid out.
  if (QLayout* layout = window->layout()) layout->activate();
  const QWindow* handle = window->windowHandle();
  const bool shown = handle != nullptr && handle->isVisible();
  // Shown, the window's own geometry is the latest the window manager told; before, a window
  // stands with its frame where it was moved to.
  const QRect geometry =
      shown ? handle->geometry()
            : QRect(window->pos() + QPoint(frame.left(), frame.top()), window->size());
  QScreen* screen = QGuiApplication::screenAt(geometry.center());
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) return frame;
  const QRect fitted =
      FittedGeometry(screen->availableGeometry(), frame, geometry, window->minimumSize());
  // Only what must change: a window moved here is no longer placed by the window manager.
  if (fitted.topLeft() == geometry.topLeft()) {
    if (fitted.size() != geometry.size()) window->resize(fitted.size());
  } else if (shown) {
    // Placed by its contents, as a move by the frame would go by a frame the widget may not know.
    window->setGeometry(fitted);
  } else {
    if (fitted.size() != window->size()) window->resize(fitted.size());
    window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
  }
  return frame;
}

// Fits its window at its first expose, framed by then under most window managers, and again
// whenever the window manager reports a frame larger than the last fit reckoned with: fluxbox
// reports it after the first expose, before or after its own placement of the window. It goes
// once the user has moved or resized the window, which is then where the user wants it.
//
// What the window reports after a fit is the window manager's answer to it only once it is what
// the fit asked for; reports before that are older news. Before the window is framed, and when
// the window manager frames it in place (the window moves by the frame's top and left), a
// report is the window manager's own placement. Any other move or resize is the user's.
class FrameFit final : public QObject {
 public:
  static constexpr const char* kName = "FrameFit";

  explicit FrameFit(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1StringView(kName));
    window->installEventFilter(this);
    Watch(window->windowHandle());
  }

  void FitNow() {
    allowed_ = Fit(window_);
    const QWindow* handle = window_->windowHandle();
    if (handle == nullptr || !handle->isVisible()) return;
    if (handle->geometry() != reported_) {
      asked_ = handle->geometry();
    } else {
      asked_.reset();
      left_ = reported_;
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_) {
      // The native window exists from the first show on.
      if (event->type() == QEvent::Show) Watch(window_->windowHandle());
      return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::Move) reported_.moveTopLeft(static_cast<QMoveEvent*>(event)->pos());
    if (type == QEvent::Resize) reported_.setSize(static_cast<QResizeEvent*>(event)->size());
    if (!exposed_) {
      if (type == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        exposed_ = true;
        framed_ = !FrameMargins(window_).isNull();
        FitNow();
      }
      return false;
    }
    if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize &&
        type != FrameReportEvent()) {
      return false;
    }
    const QMargins frame = FrameMargins(window_);
    if (Grown(frame, allowed_)) {
      framed_ = true;
      FitNow();
      return false;
    }
    if (type != QEvent::Move && type != QEvent::Resize) return false;
    if (asked_) {
      if (reported_ == *asked_) {
        asked_.reset();
        left_ = reported_;
      }
    } else if (!framed_ || reported_ == left_.translated(frame.left(), frame.top())) {
      framed_ = framed_ || !frame.isNull();
      left_ = reported_;
    } else if (reported_ != left_) {
      Stop();
    }
    return false;
  }

 private:
  void Watch(QWindow* handle) {
    if (handle == nullptr || handle == handle_) return;
    if (handle_ != nullptr) handle_->removeEventFilter(this);
    handle_ = handle;
    reported_ = handle->geometry();
    handle->installEventFilter(this);
  }

  void Stop() {
    setObjectName(QString());
    if (handle_ != nullptr) handle_->removeEventFilter(this);
    window_->removeEventFilter(this);
    deleteLater();
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  bool exposed_ = false;
  // Whether the window's own frame was known by the last report.
  bool framed_ = false;
  // The frame the last fit reckoned with.
  QMargins allowed_;
  // The window's geometry as its moves and resizes reported it.
  QRect reported_;
  // Where the last fit or the window manager left the window.
  QRect left_;
  // What the last fit asked for, until the window reports it.
  std::optional<QRect> asked_;
};

}  // namespace

QRect FittedGeometry(const QRect& available, const QMargins& frame, const QRect& geometry,
                     const QSize& minimum) {
  const QSize size =
      geometry.size().boundedTo(available.size().shrunkBy(frame)).expandedTo(minimum);
  QRect framed = QRect(geometry.topLeft(), size).marginsAdded(frame);
  // Right and bottom first: the left and top edges win where the window is larger than the area.
  if (framed.right() > available.right()) framed.moveRight(available.right());
  if (framed.bottom() > available.bottom()) framed.moveBottom(available.bottom());
  if (framed.left() < available.left()) framed.moveLeft(available.left());
  if (framed.top() < available.top()) framed.moveTop(available.top());
  return framed.marginsRemoved(frame);
}

QEvent::Type FrameReportEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void SetFrameReader(FrameReader reader) { Reader() = std::move(reader); }

void FitToScreen(QWidget* window) {
  if (window == nullptr || !window->isWindow()) return;
  auto* fit =
      window->findChild<FrameFit*>(QLatin1StringView(FrameFit::kName), Qt::FindDirectChildrenOnly);
  if (fit != nullptr) {
    fit->FitNow();
    return;
  }
  const QWindow* handle = window->windowHandle();
  if (handle != nullptr && handle->isExposed()) {
    Fit(window);
    return;
  }
  FrameExtentsNotices::Start();
  (new FrameFit(window))->FitNow();
}
