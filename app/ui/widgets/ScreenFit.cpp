#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

FrameReader& Reader() {
  static FrameReader reader;
  return reader;
}

QMargins FrameMargins(const QWidget* window) {
  if (const QWindow* handle = window->windowHandle(); handle != nullptr && Reader())
    return Reader()(*handle);
  const QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

void Fit(QWidget* window) {
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  // The minimum size of a window with a layout is the layout's, known once it is laid out.
  if (QLayout* layout = window->layout()) layout->activate();
  QMargins frame = FrameMargins(window);
  const QWidget* owner =
      window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  if (frame.isNull() && owner != nullptr && owner->isVisible()) frame = FrameMargins(owner);
  // A top-level window's position is its frame's.
  const QRect geometry(window->pos() + QPoint(frame.left(), frame.top()), window->size());
  QScreen* screen = QGuiApplication::screenAt(geometry.center());
  if (screen == nullptr) screen = window->screen();
  if (screen == nullptr) return;
  const QRect fitted =
      FittedGeometry(screen->availableGeometry(), frame, geometry, window->minimumSize());
  // Only what must change: a window moved here is no longer placed by the window manager.
  if (fitted.size() != window->size()) window->resize(fitted.size());
  if (fitted.topLeft() != geometry.topLeft())
    window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

// Fits its window again when the window is first exposed, framed by then, and goes.
class FirstExposeFit final : public QObject {
 public:
  static constexpr const char* kName = "FirstExposeFit";

  explicit FirstExposeFit(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1StringView(kName));
    window->installEventFilter(this);
    if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_) {
      // The native window exists from the first show on.
      if (event->type() == QEvent::Show && window_->windowHandle() != nullptr)
        window_->windowHandle()->installEventFilter(this);
    } else if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      window_->removeEventFilter(this);
      Fit(window_);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* window_;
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
  Fit(window);
  const QWindow* handle = window->windowHandle();
  if (handle != nullptr && handle->isExposed()) return;
  if (window->findChild<QObject*>(QLatin1StringView(FirstExposeFit::kName),
                                  Qt::FindDirectChildrenOnly) == nullptr) {
    new FirstExposeFit(window);
  }
}
