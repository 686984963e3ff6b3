#pragma once
// The live monitor: one row for every OSC address and MQTT topic received since the monitor list
// was last emptied, with its last value text and time, and the number of rows. A view of the
// application-wide list; the page keeps one for the whole run, and closing it only hides it.
//
// The received-message events arrive on the OSC receive thread and on the main thread; each
// asks for a reload on the main thread. Meters send hundreds of messages a second, so while a
// reload is queued further messages queue none (the queued one reads the list when it runs and
// shows the same rows), and reloads for messages come at most kMinReloadInterval apart. Clear
// reloads at once.

#include "Clock.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace Ui {
class WinMonitor;
}
class MonitorTableModel;

class WinMonitor : public QWidget {
 public:
  explicit WinMonitor(QWidget* parent = nullptr);
  ~WinMonitor() override;

  void OSC_MessageReceived();
  void MQTT_MessageReceived();
  void BtnClear_Click();
  // From any thread.
  void ScheduleReload();
  void RefreshEntriesCount();
  // The reload that the interval held back; its timer calls it.
  void dtReload_Tick();

  MonitorTableModel* Model() const { return model_; }
  bool ReloadIsHeldBack() const { return dtReload_.isActive(); }

  // At most 20 reloads a second: the eye gains nothing from more.
  static constexpr std::chrono::milliseconds kMinReloadInterval{50};

 private:
  void ReloadWhenDue();
  void Reload();
  void ShowList();

  std::unique_ptr<Ui::WinMonitor> ui_;
  MonitorTableModel* model_;
  std::atomic<bool> reloadPending_{false};
  std::optional<SteadyPoint> lastReload_;
  QTimer dtReload_;
};
