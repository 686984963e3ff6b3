#pragma once
// Answers the preset file panels from a script, for tests.

#include "PresetFileUi.h"

#include <QStringList>

#include <deque>
#include <functional>

class ScriptedPresetFileUi : public PresetFileUi {
 public:
  std::optional<QString> ChooseSaveLocation(const QString& suggestedName) override {
    suggestedNames << suggestedName;
    return Next(saveAnswers);
  }
  std::optional<QString> ChooseFileToOpen() override {
    if (whileOpenPanelIsUp) whileOpenPanelIsUp();
    return Next(openAnswers);
  }

  std::deque<std::optional<QString>> saveAnswers;  // nothing: the user cancelled
  std::deque<std::optional<QString>> openAnswers;
  // Runs while the open panel is "up": what the event loop might do meanwhile.
  std::function<void()> whileOpenPanelIsUp;
  QStringList suggestedNames;

 private:
  static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};
