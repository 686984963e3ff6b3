// The alerts as a user meets them: message boxes that never hold up the caller, answered by a
// click, and gone with their window.

#include "WaitFor.h"
#include "WidgetsAlerts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Shows real message boxes through WidgetsAlerts, finds the visible one among the application's
// top-level widgets and checks its look, its parent and what reaches the callback. Show returns
// while the box is still open, so the tests inspect it right after the call and then end it by
// click, key, Close or the loss of its window. An answered box is destroyed later, so a test that
// wants to see it gone has to deliver the deferred deletes itself.
QMessageBox* OpenBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Matches the whole label. A missing one is recorded as a failure naming the wanted text before
// null is returned.
QAbstractButton* Button(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == text) return b;
  }
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

class WidgetsAlertsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A deleted box leaves the top-level widgets, so the loop ends once no visible one remains. A
    // box left open would be found by the next test's OpenBox.
    while (QMessageBox* box = OpenBox())
      delete box;
  }
  WidgetsAlerts alerts;
};

TEST_F(WidgetsAlertsTest, AnAlertShowsItsTextsOverItsWindowAndAnswersLater) {
  QWidget window;
  window.show();
  // Empty means no answer yet, which a plain int could not tell from 0, the index of the first
  // button.
  std::optional<int> answer;
  alerts.Show(&window, Alerts::Style::Critical, QStringLiteral("OSC Error"),
              QStringLiteral("Error! Invalid receive port."), {QStringLiteral("OK")},
              [&](int button) { answer = button; });
  QMessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr) << "shown at once, without waiting for the user";
  EXPECT_FALSE(answer.has_value());
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->text(), QStringLiteral("OSC Error"));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("OSC Error"));
  EXPECT_EQ(box->informativeText(), QStringLiteral("Error! Invalid receive port."));
  EXPECT_EQ(box->parentWidget(), &window);
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  ASSERT_EQ(box->buttons().size(), 1);

  // Turns null when the box is destroyed, where the plain pointer would dangle.
  const QPointer<QMessageBox> guard(box);
  Button(box, QStringLiteral("OK"))->click();
  EXPECT_EQ(answer, 0);
  // Ordinary event processing may leave deferred deletes queued outside the loop they came from,
  // so they are sent by hand on each try.
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guard.isNull();
  }));
}

TEST_F(WidgetsAlertsTest, AQuestionTellsWhichButtonWasChosenAndEscapeIsTheLastOne) {
  QWidget window;
  window.show();
  // A null choice stands for the Escape key, which has to give the index of the last button: with
  // OK and Cancel that is 1, the same as a click on Cancel.
  const struct {
    const char* choice;
    int answer;
  } cases[] = {{"OK", 0}, {"Cancel", 1}, {nullptr, 1}};
  for (const auto& c : cases) {
    std::optional<int> answer;
    alerts.Show(&window, Alerts::Style::Warning, QStringLiteral("?"),
                QStringLiteral("This will reset your Preset."),
                {QStringLiteral("OK"), QStringLiteral("Cancel")},
                [&](int button) { answer = button; });
    QMessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    if (c.choice != nullptr) {
      Button(box, QString::fromLatin1(c.choice))->click();
    } else {
      QTest::keyClick(box, Qt::Key_Escape);
    }
    EXPECT_EQ(answer, c.answer) << (c.choice != nullptr ? c.choice : "Escape");
    // Destroys the answered box now instead of leaving it queued behind the next round's box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(WidgetsAlertsTest, AWindowThatGoesTakesItsAlertAndItsAnswerAlong) {
  auto window = std::make_unique<QWidget>();
  window->show();
  bool answered = false;
  alerts.Show(window.get(), Alerts::Style::Critical, QStringLiteral("Value Error"),
              QStringLiteral("Error! Invalid value settings."), {QStringLiteral("OK")},
              [&](int) { answered = true; });
  const QPointer<QMessageBox> box = OpenBox();
  ASSERT_FALSE(box.isNull());
  // The box is a child of the window and dies with it at once, so the pointer is null before any
  // event runs. Draining the events afterwards shows that no late answer was queued.
  window.reset();
  EXPECT_TRUE(box.isNull());
  EXPECT_EQ(OpenBox(), nullptr);
  DrainEvents();
  EXPECT_FALSE(answered);
}

TEST_F(WidgetsAlertsTest, AQuestionTakenBackClosesWithNoButtonAndOnlyOnce) {
  QWidget window;
  window.show();
  // A list rather than a single value, so that a second answer to the same question would show up.
  std::vector<int> answers;
  const Alerts::Id id = alerts.Show(&window, Alerts::Style::Warning, QStringLiteral("?"),
                                    QStringLiteral("This will reset your Preset."),
                                    {QStringLiteral("OK"), QStringLiteral("Cancel")},
                                    [&](int button) { answers.push_back(button); });
  const QPointer<QMessageBox> box = OpenBox();
  ASSERT_FALSE(box.isNull());
  alerts.Close(id);
  // Button indexes start at 0, so -1 tells the caller that the question was withdrawn without a
  // choice. The callback has already run when Close returns.
  EXPECT_EQ(answers, std::vector<int>{-1});
  EXPECT_EQ(OpenBox(), nullptr);
  // The id is spent by now, and closing it again must not call back a second time.
  alerts.Close(id);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return box.isNull();
  })) << "the box goes as an answered one does";

  // One the user answered, and one whose window went, are left alone.
  const Alerts::Id answered =
      alerts.Show(&window, Alerts::Style::Warning, QStringLiteral("?"), QString(),
                  {QStringLiteral("OK")}, [&](int button) { answers.push_back(button); });
  Button(OpenBox(), QStringLiteral("OK"))->click();
  // The click has already answered with 0, so this Close must not add a -1 behind it.
  alerts.Close(answered);
  EXPECT_EQ(answers, (std::vector<int>{-1, 0}));
  auto other = std::make_unique<QWidget>();
  other->show();
  const Alerts::Id orphan =
      alerts.Show(other.get(), Alerts::Style::Warning, QStringLiteral("?"), QString(),
                  {QStringLiteral("OK")}, [&](int button) { answers.push_back(button); });
  other.reset();
  // The box went with its window unanswered, and its id no longer leads to a callback: the count
  // stays at the two earlier answers.
  alerts.Close(orphan);
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(WidgetsAlertsTest, WithoutAnyWindowTheAlertIsModalToTheApplication) {
  // The fixture's alerts object was given no function that names a main window, so a null window
  // leaves the box without a parent to be modal to.
  alerts.ShowOK(nullptr, Alerts::Style::Warning, QStringLiteral("Manual"),
                QStringLiteral("The manuals folder was not found."));
  QMessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), nullptr);
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(Button(box, QStringLiteral("OK"))->text(), QStringLiteral("OK"));
}

// An alert for no window in particular belongs to the window the application names its main one,
// while there is one.
TEST_F(WidgetsAlertsTest, AnAlertForNoWindowGoesOverTheMainWindow) {
  auto main = std::make_unique<QWidget>();
  main->show();
  // The function below reads this guarded pointer at call time, so it gives null once the window
  // is deleted rather than an old address.
  const QPointer<QWidget> named = main.get();
  WidgetsAlerts overMain([&named] { return named.data(); });
  overMain.ShowOK(nullptr, Alerts::Style::Critical, QStringLiteral("Error"),
                  QStringLiteral("Can't start this."));
  QMessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), main.get());
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);

  // Takes the first box along as its child, so the box found below can only be the second one.
  main.reset();
  overMain.ShowOK(nullptr, Alerts::Style::Critical, QStringLiteral("Error"),
                  QStringLiteral("Can't start this."));
  box = OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), nullptr);
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

}  // namespace
