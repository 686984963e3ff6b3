#include "WinMonitor.h"

#include "EngineEvents.h"
#include "MonitorList.h"
#include "MonitorTableModel.h"
#include "NotificationCenter.h"
#include "ui_WinMonitor.h"

#include <QHeaderView>

WinMonitor::WinMonitor(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::WinMonitor), model_(new MonitorTableModel(this)) {
  ui_->setupUi(this);
  setWindowTitle(QStringLiteral("Monitor"));
  ui_->tableMonitor->setModel(model_);
  dtReload_.setSingleShot(true);
  dtReload_.callOnTimeout(this, &WinMonitor::dtReload_Tick);
  ui_->tableMonitor->horizontalHeader()->setStretchLastSection(true);
  ui_->tableMonitor->setColumnWidth(MonitorTableModel::TableColPath, 220);
  ui_->tableMonitor->setColumnWidth(MonitorTableModel::TableColVal, 140);
  //% "Clear"
  ui_->BtnClear->setText(qtTrId("cClear"));
  //% "Entries:"
  ui_->LblEntriesCnt->setText(qtTrId("cEntries"));
  connect(ui_->BtnClear, &QPushButton::clicked, this, &WinMonitor::BtnClear_Click);
  auto& center = NotificationCenter::Default();
  center.AddObserver(
      EngineEvents::EventKeyOSCMessageReceived,
      [this](const Notification&) { OSC_MessageReceived(); }, this);
  center.AddObserver(
      EngineEvents::EventKeyMQTTMessageReceived,
      [this](const Notification&) { MQTT_MessageReceived(); }, this);
  // The list may hold entries already, and no message may come for a long time. Read after the
  // observers are in, so that a message recorded after the read queues a reload.
  ShowList();
}

WinMonitor::~WinMonitor() {
  // Waits for a handler running on the OSC thread, so none queues a reload for a dead window.
  NotificationCenter::Default().RemoveObserversOf(this);
}

void WinMonitor::OSC_MessageReceived() { ScheduleReload(); }

void WinMonitor::MQTT_MessageReceived() { ScheduleReload(); }

void WinMonitor::BtnClear_Click() {
  lsMonitorElements().Clear();
  // The user asked for it: no interval holds this one back.
  QMetaObject::invokeMethod(
      this, [this] { Reload(); }, Qt::QueuedConnection);
}

void WinMonitor::ScheduleReload() {
  if (reloadPending_.exchange(true)) return;
  // Queued with this window as context: dropped when the window goes first.
  QMetaObject::invokeMethod(
      this, [this] { ReloadWhenDue(); }, Qt::QueuedConnection);
}

void WinMonitor::ReloadWhenDue() {
  const SteadyPoint now = Clock::Current().SteadyNow();
  if (lastReload_ && now - *lastReload_ < kMinReloadInterval) {
    dtReload_.start(
        std::chrono::ceil<std::chrono::milliseconds>(kMinReloadInterval - (now - *lastReload_)));
    return;
  }
  Reload();
}

void WinMonitor::dtReload_Tick() { Reload(); }

void WinMonitor::Reload() {
  dtReload_.stop();
  // Cleared before the list is read: a message recorded after the read queues anew.
  reloadPending_ = false;
  lastReload_ = Clock::Current().SteadyNow();
  ShowList();
}

void WinMonitor::ShowList() {
  model_->Reload(lsMonitorElements());
  RefreshEntriesCount();
}

void WinMonitor::RefreshEntriesCount() {
  const int count = model_->rowCount();
  ui_->TxBEntriesCnt->setText(count > 0 ? QString::number(count) : QString());
}
