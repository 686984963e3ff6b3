// The round help control: its word wrap, its square shape and its popover.

#include "InfoButton.h"
#include "QStringPrinter.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "Screenshot.h"

#include <gtest/gtest.h>

namespace {

// Checks the help button in three stages: the static word wrap on constructed strings, the
// geometry of a button in a shown window, and the look and popover of a button under real clicks.
// The wrap tests build their expected text by cutting the input at the position where the break
// belongs. The widget tests read colours from a fresh picture of the window, so they need it
// exposed first.
QString Repeat(QChar c, int n) { return QString(n, c); }

// A text of n letters with blanks at the given positions.
QString WithBlanks(int n, std::initializer_list<int> blanks) {
  // Positions count from 0 and must be below n; the length stays n because letters are replaced,
  // not inserted.
  QString t = Repeat(u'a', n);
  for (int b : blanks)
    t[b] = u' ';
  return t;
}

struct WrapCase {
  const char* name;
  QString text;
  QString wrapped;
};

TEST(InfoButtonWrap, BreaksAfterTheLastBlankOfEachSixtyCharacterWindow) {
  const QString nl = QStringLiteral("\r\n");
  // The blank at index 30 is the 31st character and stays on the first line, so the cut is at 31.
  const QString t61 = WithBlanks(61, {30});
  // The blank sits just past 60 letters and is still found, so the line may hold 60 letters and
  // its blank. The break then ends the text.
  const QString t61at60 = WithBlanks(61, {60});
  // The remaining 43 characters fit on one line, so there is one break only.
  const QString t100 = Repeat(u'x', 100);
  const QString t70 = WithBlanks(70, {10, 50});
  const WrapCase cases[] = {
      {"sixty stay", Repeat(u'a', 60), Repeat(u'a', 60)},
      {"blank at 30", t61, t61.left(31) + nl + t61.mid(31)},
      {"blank at p+60", t61at60, t61at60 + nl},
      {"no blank: after the 57th", t100, t100.left(57) + nl + t100.mid(57)},
      {"last blank wins", t70, t70.left(51) + nl + t70.mid(51)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InfoButton::WordWrap(c.text, 60, nl), c.wrapped) << c.name;
  }
}

TEST(InfoButtonWrap, CountsWhatAReaderSeesAndMeasuresFromTheLastInsertedBreak) {
  const QString nl = QStringLiteral("\r\n");
  // 60 accented letters of two code units each are 60 characters: unchanged.
  QString accented;
  for (int i = 0; i < 60; ++i)
    accented += QStringLiteral("e\u0301");
  // The string has 120 code units; a wrap that counted those would break it.
  EXPECT_EQ(InfoButton::WordWrap(accented, 60, nl), accented);
  // Three lines: each window starts after the break just made (a CR LF counts as one).
  const QString words = (QStringLiteral("word ")).repeated(30);  // 150 characters
  const QString wrapped = InfoButton::WordWrap(words, 60, nl);
  const QStringList lines = wrapped.split(nl);
  // Blanks stand at 4, 9 and so on up to 59, so the first break comes after 60 characters, the
  // second after 120, and 30 are left.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].size(), 60);
  EXPECT_EQ(lines[1].size(), 60);
  // Joining the lines gives the input back: the wrap inserts breaks and drops no blank.
  EXPECT_EQ(QString(lines.join(QString())), words);
  // A break the text already holds is not a line end for the wrap, and counts as one character:
  // the 57th character ends 58 code units in.
  const QString held = Repeat(u'a', 40) + nl + Repeat(u'b', 40);
  // 40 letters, one character for the break and 16 more letters make 57 characters, which is 40 +
  // 2 + 16 = 58 code units.
  EXPECT_EQ(InfoButton::WordWrap(held, 60, nl), held.left(58) + nl + held.mid(58));
}

TEST(InfoButtonWrap, ContentReadsBackWrapped) {
  InfoButton button;
  const QString t = WithBlanks(61, {30});
  button.setContent(t);
  // The getter returns the wrapped text, not the string that was set.
  EXPECT_EQ(button.content(), t.left(31) + QStringLiteral("\r\n") + t.mid(31));
}

TEST(InfoButtonShape, ANonSquareFrameBecomesASquareOfItsWidth) {
  QWidget window;
  auto* button = new InfoButton(&window);
  button->setGeometry(10, 10, 20, 24);
  window.resize(100, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(button->size(), QSize(20, 20));
  ASSERT_TRUE(button->MainSize().has_value());
  EXPECT_EQ(*button->MainSize(), 20.0);
  EXPECT_EQ(button->MarkFont().pixelSize(), 12);
  // A margin of 2 on each side of the 20-pixel square leaves 16.
  EXPECT_EQ(button->CirclePath(), QRectF(2, 2, 16, 16));
}

class InfoButtonWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 80);
    // The window owns the button and deletes it, so the fixture keeps a plain pointer.
    button = new InfoButton(&window);
    button->setGeometry(20, 30, 20, 20);
    button->setContent(
        QStringLiteral("Knobs of the surface may not be available in every "
                       "program; the mixer of your workstation decides."));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // A point of the circle beside the question mark, in the window's own picture.
  QColor CirclePixel() { return window.grab().toImage().pixelColor(button->pos() + QPoint(5, 10)); }
  // Looks through the 11 x 11 pixels around the button's centre. One nearly white pixel is enough,
  // since where the strokes fall depends on the font.
  bool MarkIsWhite() {
    const QImage image = window.grab().toImage();
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx)
        if (image.pixelColor(button->pos() + QPoint(10 + dx, 10 + dy)).lightness() >= 250)
          return true;
    return false;
  }
  // The value of a half-transparent layer over a background: 100 over 40 at 0.35 gives 35 + 26 =
  // 61.
  static int Blend(int over, int under, double alpha) {
    return qRound(alpha * over + (1 - alpha) * under);
  }

  QWidget window;
  InfoButton* button = nullptr;
};

TEST_F(InfoButtonWidget, FaintWithTheMarkInWhiteUntilItsPopoverIsOpen) {
  const int background = window.palette().color(QPalette::Window).lightness();
  // On a background this light MarkIsWhite would be true without any mark.
  ASSERT_LT(background, 250) << "the white mark must stand out from the background";
  const int primary = button->PrimaryColor().lightness();
  EXPECT_NEAR(CirclePixel().lightness(), Blend(primary, background, 0.35), 6);
  EXPECT_TRUE(MarkIsWhite());
  button->TogglePopover();
  EXPECT_NEAR(CirclePixel().lightness(), primary, 6);
  EXPECT_TRUE(MarkIsWhite());
}

TEST_F(InfoButtonWidget, ClickOpensThePopoverToTheRightAndClickingAgainClosesIt) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(button->IsPopoverShown());
  QWidget* popover = button->Popover();
  // The popover's left edge meets the button's right edge, compared in screen coordinates.
  EXPECT_EQ(popover->geometry().left(), button->mapToGlobal(QPoint(button->width(), 0)).x());
  auto* text = popover->findChild<QLabel*>(QStringLiteral("InfoButtonText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), button->content());
  EXPECT_EQ(text->pos(), QPoint(20, 20));
  // The text starts 20 pixels in, and the same margin on the far sides makes 40 in each direction.
  EXPECT_EQ(popover->size(), text->size() + QSize(40, 40));
  // The popover is not part of the window's own picture, so both are painted side by side into one
  // image. The popover keeps its horizontal place but is drawn at the top, where the image is sure
  // to be high enough.
  QImage shot(window.size().width() + popover->width(), qMax(window.height(), popover->height()),
              QImage::Format_ARGB32);
  shot.fill(Qt::white);
  {
    // The inner block ends the painter before the image is used.
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, window.grab());
    painter.drawPixmap(window.mapFromGlobal(popover->pos()).x(), 0, popover->grab());
  }
  EXPECT_TRUE(SaveScreenshot(QPixmap::fromImage(shot), QStringLiteral("InfoButton-popover")));

  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  QApplication::processEvents();
  EXPECT_FALSE(button->IsPopoverShown());
}

TEST_F(InfoButtonWidget, APopoverKeepsTheTextItWasMadeWith) {
  button->TogglePopover();
  const QString shown = button->content();
  // Closes the popover, so that the text changes while it is hidden; the next toggle opens it
  // again with the old text.
  button->TogglePopover();
  button->setContent(QStringLiteral("Another text"));
  button->TogglePopover();
  auto* text = button->Popover()->findChild<QLabel*>(QStringLiteral("InfoButtonText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), shown);
}

}  // namespace
