#pragma once
// A workspace that records every request and answers as a test tells it, a path shown later
// from the event loop as the desktop's does; installed as the current workspace for its
// lifetime.

#include "Workspace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

class RecordingWorkspace : public Workspace {
 public:
  RecordingWorkspace() { Workspace::SetCurrent(this); }
  ~RecordingWorkspace() override { Workspace::SetCurrent(nullptr); }
  RecordingWorkspace(const RecordingWorkspace&) = delete;
  RecordingWorkspace& operator=(const RecordingWorkspace&) = delete;

  bool OpenUrl(const QUrl& url) override {
    Calls << QStringLiteral("open ") + url.toString();
    return Answer;
  }
  void RevealPath(const QString& path, const QObject* receiver, Done done) override {
    Calls << QStringLiteral("reveal ") + path;
    QMetaObject::invokeMethod(
        &context_,
        [guard = QPointer<const QObject>(receiver), hadReceiver = receiver != nullptr,
         done = std::move(done), taken = Answer] {
          if (done && (!hadReceiver || guard)) done(taken);
        },
        Qt::QueuedConnection);
  }
  bool LaunchDesktopFile(const QString& path) override {
    Calls << QStringLiteral("launch ") + path;
    return Answer;
  }
  std::optional<QString> FindDesktopFile(const QString& name) const override {
    if (!Installed.contains(name)) return std::nullopt;
    return QStringLiteral("/usr/share/applications/") + name;
  }
  std::optional<QString> ApplicationsFolder() const override { return Applications; }

  bool Answer = true;
  QStringList Installed;
  std::optional<QString> Applications;
  QStringList Calls;

 private:
  // Answers still queued die with the recorder.
  QObject context_;
};
