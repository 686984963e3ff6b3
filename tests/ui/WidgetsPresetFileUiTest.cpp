// The Widgets panels and alert, driven the way a user would answer them.

#include "AnswerNextModal.h"
#include "WidgetsPresetFileUi.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(WidgetsPresetFileUi, ErrorAlertHasTheTextsAndOneOkButton) {
  QString title, text, informative;
  int buttons = -1;
  AnswerNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    informative = box->informativeText();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  WidgetsPresetFileUi ui;
  ui.ShowError(QStringLiteral("Error"), QStringLiteral("Error while saving."));
  EXPECT_EQ(text, QStringLiteral("Error"));
  EXPECT_EQ(informative, QStringLiteral("Error while saving."));
  EXPECT_EQ(buttons, 1);
}

TEST(WidgetsPresetFileUi, SaveDialogAddsTheExtensionAndCancelGivesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AnswerNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{WidgetsPresetFileUi::kNameFilter});
    dialog->setDirectory(dir.path());
    dialog->selectFile(QStringLiteral("Strings"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  WidgetsPresetFileUi ui;
  auto chosen = ui.ChooseSaveLocation(QStringLiteral("Strings"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, QDir(dir.path()).filePath(QStringLiteral("Strings.qPres")));

  AnswerNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(ui.ChooseFileToOpen().has_value());
}

}  // namespace
