// The Widgets panels and alert of Pontrel preset files.

#include "AnswerNextModal.h"
#include "WidgetsPresetFileUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(WidgetsPontrelPresetFileUi, PanelsTakeOnlyPontrelPresetsAndTheAlertIsCritical) {
  WidgetsPresetFileUi ui(nullptr, WidgetsPresetFileUi::kPontrelPresets);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AnswerNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Pontrel preset (*.qPonPres)")});
    dialog->setDirectory(dir.path());
    dialog->selectFile(QStringLiteral("Preset3"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const auto chosen = ui.ChooseSaveLocation(QStringLiteral("Preset3"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->toStdString(),
            QDir(dir.path()).filePath(QStringLiteral("Preset3.qPonPres")).toStdString());

  QString title;
  AnswerNextModal([&](QWidget* w) {
    title = w->windowTitle();
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_FALSE(ui.ChooseFileToOpen().has_value());
  EXPECT_EQ(title.toStdString(), "Select *.qPonPres file!");

  QMessageBox::Icon icon = QMessageBox::NoIcon;
  AnswerNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  ui.ShowError(QStringLiteral("Error"), QStringLiteral("Error while saving."));
  EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
