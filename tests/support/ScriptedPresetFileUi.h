#pragma once
// Answers the preset file panels from a script and records the alerts, for tests.

#include "PresetFileUi.h"

#include <QStringList>

#include <deque>

class ScriptedPresetFileUi : public PresetFileUi {
 public:
  std::optional<QString> ChooseSaveLocation(const QString& suggestedName) override {
    suggestedNames << suggestedName;
    return Next(saveAnswers);
  }
  std::optional<QString> ChooseFileToOpen() override { return Next(openAnswers); }
  void ShowError(const QString& message, const QString& informativeText) override {
    errors << message + u'|' + informativeText;
  }

  std::deque<std::optional<QString>> saveAnswers;  // nothing: the user cancelled
  std::deque<std::optional<QString>> openAnswers;
  QStringList suggestedNames;
  QStringList errors;

 private:
  static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
};
