#pragma once
// Alerts recorded instead of shown, installed for the recorder's lifetime. Each alert is kept
// with its window and answer and listed as one "message | informative text | buttons" line.
// Answers given in advance are chosen from the event loop, as a user's click is.

#include "Alerts.h"

#include <QObject>
#include <QStringList>

#include <deque>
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
  };

  RecordingAlerts() { Alerts::SetCurrent(this); }
  ~RecordingAlerts() override { Alerts::SetCurrent(nullptr); }
  RecordingAlerts(const RecordingAlerts&) = delete;
  RecordingAlerts& operator=(const RecordingAlerts&) = delete;

  void Show(QWidget* window, Style style, const QString& message, const QString& informativeText,
            const QStringList& buttons, Answer answer) override {
    Lines << message + QStringLiteral(" | ") + informativeText + QStringLiteral(" | ") +
                 buttons.join(QStringLiteral(" / "));
    shown.push_back({window, style, message, informativeText, buttons, answer});
    if (answers.empty()) return;
    const int button = answers.front();
    answers.pop_front();
    QMetaObject::invokeMethod(
        &context_,
        [answer = std::move(answer), button] {
          if (answer) answer(button);
        },
        Qt::QueuedConnection);
  }

  QStringList Lines;
  std::vector<Shown> shown;
  // The buttons to choose, in the order the alerts come.
  std::deque<int> answers;

 private:
  // Answers still queued die with the recorder.
  QObject context_;
};
