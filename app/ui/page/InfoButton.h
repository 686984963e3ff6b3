#pragma once
// The small round help control placed next to a setting: a circle with a question mark whose
// click shows a help text in a popover to its right. The text is wrapped at 60 characters when it
// is set. Made from Designer files; the first size it is given decides its side (a non-square
// size is squared to its width). Main thread only.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

class QLabel;

class InfoButton : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString content READ content WRITE setContent)
  Q_PROPERTY(bool showOnHover MEMBER showOnHover)
  Q_PROPERTY(bool fillMode MEMBER fillMode)
  Q_PROPERTY(bool animatePopover MEMBER animatePopover)

 public:
  explicit InfoButton(QWidget* parent = nullptr);

  // The wrapped help text; setting it wraps it. A popover already made keeps its text.
  QString content() const { return _content; }
  void setContent(const QString& text);

  // Breaks text into lines of at most width user-perceived characters: after the last blank a
  // line window holds, or after width - 3 characters when it holds none. Line breaks already in
  // the text are not counted as line ends.
  static QString WordWrap(const QString& text, int width, const QString& newLine);

  void UpdateHoverPopover();
  void TogglePopover();
  void MakePopover();

  // The popover, once made; a top-level popup window.
  QWidget* Popover() const { return popover; }
  bool IsPopoverShown() const { return popover != nullptr && popover->isVisible(); }
  std::optional<double> MainSize() const { return mainSize; }
  QFont MarkFont() const { return markFont; }
  QRectF CirclePath() const { return circlePath; }
  QColor PrimaryColor() const { return primaryColor; }

  QString NewLineSeq = QStringLiteral("\r\n");
  int WrapWidth = 60;
  bool showOnHover = false;
  bool fillMode = true;
  bool animatePopover = false;
  QColor secondaryColor = Qt::white;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  QSize sizeHint() const override { return {20, 20}; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPopover();
  void ClosePopover();

  std::optional<double> mainSize;
  QString _content;
  QColor primaryColor;
  bool mouseInside = false;
  QFont markFont;
  QRectF circlePath;
  QPointer<QWidget> popover;
  // A click on the control that closed the open popover (a popup closes on any click outside
  // it) must not open it again at once.
  bool closedByThisClick_ = false;
};
