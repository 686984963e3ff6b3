#pragma once
// The software update check: asks the update endpoint for the newest version, compares it with
// the running one as a decimal number and offers the download link of a newer version. The
// check starts while the window is built; Try again starts another.
//
// The answer is plain text lines "NewestVersionMac:<number>" and "UpdateLink:<address>",
// separated by CR LF. The link comes from the network and is opened by the desktop, so only an
// http or https address is ever offered.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace Ui {
class WinUpdateSoftware;
}
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class WinUpdateSoftware : public QWidget {
 public:
  explicit WinUpdateSoftware(QWidget* parent = nullptr);
  ~WinUpdateSoftware() override;

  // Scheme, host and port the request goes to; the build setting unless a test changed it.
  static QString& Endpoint();
  static constexpr const char* kPath = "/update.php";
  // A request that moves no byte for this long ends as a failed one, as platform HTTP clients
  // do by default; a server that accepts and never answers would otherwise keep the window
  // checking for ever.
  static constexpr std::chrono::seconds kTransferTimeout{60};

  void BtnTryAgainClick();
  void BtnUpdateClick();

  void ResetStatusControls();
  void CheckForUpdate();
  void ReadCurrentVersion();
  void StartUpdateRequest();
  void HandleUpdateResponse(QNetworkReply* reply);
  void ParseUpdateResponse(const QString& text);
  void OpenUpdateLink();
  // The transfer time-out's tick (the timer object "TransferTimeout"): the request under way
  // ends as failed.
  void TransferTimedOut();

  // A whole text that is a decimal number in the C locale, without blanks; nothing else.
  static std::optional<double> VersionNumber(const QString& text);

  double currentVersionDouble = 1000.0;
  QString updateLink;

 private:
  void windowDidLoad();

  std::unique_ptr<Ui::WinUpdateSoftware> ui_;
  QNetworkAccessManager* network_;
  QTimer* transferTimer_;
  QPointer<QNetworkReply> reply_;
};
