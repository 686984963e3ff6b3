// The critical alert as a user meets it.

#include "AnswerNextModal.h"
#include "WidgetsAlertPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace {

// Sets up an answer that reads and clicks the box, then makes the ShowCritical call and checks the
// captured icon, texts and button labels once it has returned.
TEST(WidgetsAlertPresenter, CriticalAlertHasTheTextsAndItsOneButton) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text, informative;
  QStringList buttons;
  // Has to be set up before ShowCritical, which hands control back only after the click. The
  // values are copied out because the box is finished by then.
  AnswerNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    text = box->text();
    informative = box->informativeText();
    for (auto* b : box->buttons())
      buttons << b->text();
    box->buttons().front()->click();
  });
  WidgetsAlertPresenter alerts;
  alerts.ShowCritical(QStringLiteral("Error"), QStringLiteral("Can't start this."),
                      QStringLiteral("OK"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(text, QStringLiteral("Error"));
  EXPECT_EQ(informative, QStringLiteral("Can't start this."));
  EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
}

}  // namespace
