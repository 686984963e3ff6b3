#pragma once
// Alerts recorded instead of shown, installed for the recorder's lifetime. Each alert is kept
// with its window and answer and listed as one "message | informative text | buttons" line.
// Answers given in advance are chosen from the event loop, as a user's click is, unless the
// alert was closed first.

#include "Alerts.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <utility>
#include <vector>

class RecordingAlerts final : public Alerts {
 public:
  struct Shown {
    QWidget* window = nullptr;
    Style style = Style::Warning;
    QString message;
    QString informativeText;
    QStringList buttons;
    Answer answer;
    // Closed by the program before the user answered.
    bool closed = false;
    bool answered = false;
  };

  RecordingAlerts() { Alerts::SetCurrent(this); }
  ~RecordingAlerts() override { Alerts::SetCurrent(nullptr); }
  RecordingAlerts(const RecordingAlerts&) = delete;
  RecordingAlerts& operator=(const RecordingAlerts&) = delete;

  Id Show(QWidget* window, Style style, const QString& message, const QString& informativeText,
          const QStringList& buttons, Answer answer) override {
    Lines << message + QStringLiteral(" | ") + informativeText + QStringLiteral(" | ") +
                 buttons.join(QStringLiteral(" / "));
    shown.push_back({window, style, message, informativeText, buttons, std::move(answer)});
    const Id id = shown.size();
    if (answers.empty()) return id;
    const int button = answers.front();
    answers.pop_front();
    QMetaObject::invokeMethod(
        &context_, [this, id, button] { Finish(id, button); }, Qt::QueuedConnection);
    return id;
  }
  void Close(Id id) override {
    if (id == 0 || id > shown.size() || shown[id - 1].answered) return;
    shown[id - 1].closed = true;
    Finish(id, -1);
  }

  QStringList Lines;
  std::vector<Shown> shown;
  // The buttons to choose, in the order the alerts come.
  std::deque<int> answers;

 private:
  void Finish(Id id, int button) {
    Shown& alert = shown[id - 1];
    if (std::exchange(alert.answered, true)) return;
    if (alert.answer) alert.answer(button);
  }

  // Answers still queued die with the recorder.
  QObject context_;
};
