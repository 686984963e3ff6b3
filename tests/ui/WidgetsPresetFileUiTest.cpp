// The Widgets panels, driven the way a user would answer them.

#include "AnswerNextModal.h"
#include "WidgetsPresetFileUi.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Answers file panels from inside their modal run, covering the added extension, a cancelled
// choice and a parent window destroyed while its panel is open.
TEST(WidgetsPresetFileUi, SaveDialogAddsTheExtensionAndCancelGivesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AnswerNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{WidgetsPresetFileUi::kNameFilter});
    dialog->setDirectory(dir.path());
    dialog->selectFile(QStringLiteral("Strings"));
    // QFileDialog keeps accept protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  WidgetsPresetFileUi ui;
  auto chosen = ui.ChooseSaveLocation(QStringLiteral("Strings"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, QDir(dir.path()).filePath(QStringLiteral("Strings.qPres")));

  AnswerNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(ui.ChooseFileToOpen().has_value());
}

TEST(WidgetsPresetFileUi, APanelWhoseWindowGoesMeanwhileGivesNothing) {
  // A bare pointer, because the callback deletes the window in the middle of the panel's run. The
  // panel dies with it, and the call must still return with an empty result.
  auto* window = new QWidget;
  window->show();
  WidgetsPresetFileUi ui(window);
  QPointer<QWidget> panel;
  AnswerNextModal([&](QWidget* w) {
    panel = w;
    delete window;
  });
  EXPECT_FALSE(ui.ChooseFileToOpen().has_value());
  EXPECT_TRUE(panel.isNull());
}

}  // namespace
