// The Widgets panels of Pontrel preset files.

#include "AnswerNextModal.h"
#include "WidgetsPresetFileUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

// Opens the save and open panels set up for Pontrel presets, answers each from a callback
// registered beforehand and checks the name filter, the returned path and the title.
TEST(WidgetsPontrelPresetFileUi, PanelsTakeOnlyPontrelPresets) {
  WidgetsPresetFileUi ui(nullptr, WidgetsPresetFileUi::kPontrelPresets);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AnswerNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Pontrel preset (*.qPonPres)")});
    dialog->setDirectory(dir.path());
    // Typed without an extension: the panel has to turn Preset3 into Preset3.qPonPres.
    dialog->selectFile(QStringLiteral("Preset3"));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const auto chosen = ui.ChooseSaveLocation(QStringLiteral("Preset3"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->toStdString(),
            QDir(dir.path()).filePath(QStringLiteral("Preset3.qPonPres")).toStdString());

  QString title;
  AnswerNextModal([&](QWidget* w) {
    // The title is read while the panel is open, as it is compared only after rejecting it.
    title = w->windowTitle();
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_FALSE(ui.ChooseFileToOpen().has_value());
  EXPECT_EQ(title.toStdString(), "Select *.qPonPres file!");
}

}  // namespace
