#pragma once
// The network settings of the current Pontrel preset: OSC receive port and send target, MQTT
// broker, user and password. Save checks the entries in a fixed order, stores them, restarts
// both endpoints and closes only once everything worked; each failure is an alert and the window
// stays open. A top-level window that deletes itself when closed; the main page may close it at
// any moment, also in the middle of a Save. Main thread only.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class PresetElementPontrel;

namespace Ui {
class WinConnections;
}

class WinConnections : public QWidget {
 public:
  explicit WinConnections(QWidget* parent = nullptr);
  ~WinConnections() override;

  // Fills the fields from the current preset; without one the window closes at once.
  void windowDidLoad();
  void BtnDiscardClick();
  // Runs ApplyConnectionSettings from the event loop; the click returns at once.
  void BtnSaveClick();
  // The alert belongs to this window and goes with it.
  void ShowErrorAlert(const QString& text, const QString& title);

  // A Save is waiting for its MQTT connection attempt.
  bool IsAwaitingMQTT() const;

  // 1025 to 65535, from a whole decimal text.
  static std::optional<int> ReadPort(const QString& text);
  static bool IsValidPort(int port);
  // A numeric IPv6 or IPv4 address as inet_pton reads it; host names are not.
  static bool IsNumericAddress(const QString& text);
  // A dotted-decimal IPv4 address or a host name of letters, digits and inner hyphens.
  static bool IsValidHost(const QString& text);

 private:
  void ApplyConnectionSettings();
  // False when an alert was shown.
  bool ApplyOSCSettings(PresetElementPontrel& preset);
  // Closes the window or raises an alert, unless the window went while the password was stored.
  void ApplyMQTTSettings(PresetElementPontrel& preset);
  void MQTTStartFinished(bool connected);

  std::unique_ptr<Ui::WinConnections> ui_;
  bool awaitingMQTT_ = false;
  std::uint64_t awaitedGeneration_ = 0;
};
