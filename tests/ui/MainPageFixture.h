#pragma once
// The main page in a main window over the simulated surface, with the twenty Pontrel presets in
// a throw-away home folder, the credential store in memory and alerts recorded.

#include "CredentialStore.h"
#include "FreshPresets.h"
#include "InMemoryCredentialStore.h"
#include "IsPontrelActive.h"
#include "MQTT.h"
#include "PresetFiles.h"
#include "Presets.h"
#include "RecordingAlerts.h"
#include "Shared.h"
#include "SimSurfaceFixture.h"
#include "StaticState.h"
#include "TemporaryHome.h"
#include "ViewControllerOrvane.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QSettings>
#include <QStringList>

#include <memory>

class MainPageFixture : public SimSurfaceFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    StaticState::Reset();
    QSettings().clear();
    CredentialStore::SetCurrent(&store);
    SimSurfaceFixture::SetUp();
    MakeFreshPresets();
    // No test dials a broker.
    for (const auto& p : Presets::lsPresets())
      p->MQTTEnabled = false;
    DrainEvents();
    Shared::CurrentDevice = device.get();
    main = std::make_unique<QMainWindow>();
    main->setWindowTitle(ViewControllerOrvane::kMainWindowTitle);
    page = new ViewControllerOrvane(main.get());
    main->setCentralWidget(page);
    main->resize(1000, 640);
  }
  void TearDown() override {
    main.reset();
    DrainEvents();
    MQTT::Instance().brokerConnection.reset();
    StaticState::Reset();
    SimSurfaceFixture::TearDown();
    CredentialStore::SetCurrent(nullptr);
    QSettings().clear();
  }

  template <typename T = QWidget>
  T* Outlet(const char* name) const {
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Shows the main window and waits until it is the active window, as it is before the user
  // clicks into it.
  void ShowMain() {
    main->show();
    main->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
    DrainEvents();
  }

  // The handshake by hand (the fixture's timers stand still), answered by the firmware model.
  void Connect() {
    device->UpdateConnectionState();
    ASSERT_TRUE(WaitFor([&] { return device->connectionState() == ConnectionState::connected; }));
    DrainEvents();
  }

  // The position of the first command frame with this payload among frames, or -1.
  static int IndexOfCommand(const std::vector<QByteArray>& frames, const QByteArray& payload) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].size() > 2 && static_cast<quint8>(frames[i][1]) == 0x2A &&
          frames[i].mid(2).startsWith(payload)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  TemporaryHome home;
  InMemoryCredentialStore store;
  RecordingAlerts alerts;
  std::unique_ptr<QMainWindow> main;
  ViewControllerOrvane* page = nullptr;
};
