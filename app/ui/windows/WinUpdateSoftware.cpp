/*
 * Drives an update check through asynchronous steps: CheckForUpdate resets the controls,
 * StartUpdateRequest sends a GET, and the reply's finished signal leads through
 * HandleUpdateResponse to ParseUpdateResponse, which sets the status text and the buttons. The
 * steps share updateLink, currentVersionDouble and reply_. A stalled transfer is ended by aborting
 * its reply, so a time-out takes the same path as a network error.
 */
#include "WinUpdateSoftware.h"

#include "MakerAddresses.h"
#include "Workspace.h"
#include "ui_WinUpdateSoftware.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <charconv>
#include <cmath>

namespace {

// Both keys are matched at the start of a line in any case but removed only in this spelling:
// "newestversionmac:3" is recognised, keeps its key and then fails as a number.
const QString kVersionKey = QStringLiteral("NewestVersionMac:");
const QString kLinkKey = QStringLiteral("UpdateLink:");

// The media type of a Content-Type header, without its parameters.
QString MediaType(const QString& contentType) {
  // "Text/HTML; charset=UTF-8" gives "text/html".
  return contentType.section(u';', 0, 0).trimmed().toLower();
}

}  // namespace

WinUpdateSoftware::WinUpdateSoftware(QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(new Ui::WinUpdateSoftware),
      network_(new QNetworkAccessManager(this)),
      transferTimer_(new QTimer(this)) {
  transferTimer_->setObjectName(QStringLiteral("TransferTimeout"));
  transferTimer_->setSingleShot(true);
  transferTimer_->setInterval(kTransferTimeout);
  connect(transferTimer_, &QTimer::timeout, this, &WinUpdateSoftware::TransferTimedOut);
  ui_->setupUi(this);
  // This already sends the first request, so the timer must be configured and the widgets built
  // before it.
  windowDidLoad();
  setWindowTitle(QStringLiteral("Update"));
  //% "Check again"
  ui_->BtnTryAgain->setText(qtTrId("sSoftwareUpdateDlgCheckagain"));
  ui_->BtnUpdate->setText(QStringLiteral("Download"));
  //% "No connection to the update server. Check the internet connection."
  ui_->TxtNoInternet->setText(qtTrId("sSoftwareUpdateDlgNoInternet"));
  connect(ui_->BtnTryAgain, &QPushButton::clicked, this, &WinUpdateSoftware::BtnTryAgainClick);
  connect(ui_->BtnUpdate, &QPushButton::clicked, this, &WinUpdateSoftware::BtnUpdateClick);
}

// Defined here because unique_ptr needs the complete Ui type, which the header only declares.
WinUpdateSoftware::~WinUpdateSoftware() = default;

QString& WinUpdateSoftware::Endpoint() {
  static QString endpoint = MakerAddresses::UpdateEndpoint();
  return endpoint;
}

void WinUpdateSoftware::windowDidLoad() {
  ResetStatusControls();
  CheckForUpdate();
  // Reading the version after the request went out is still in time: the reply finishes through
  // the event loop, which runs only after this returns.
  ReadCurrentVersion();
}

void WinUpdateSoftware::BtnTryAgainClick() { CheckForUpdate(); }

void WinUpdateSoftware::BtnUpdateClick() { OpenUpdateLink(); }

void WinUpdateSoftware::ResetStatusControls() {
  ui_->PrBStatus->hide();
  ui_->BtnTryAgain->hide();
  ui_->TxtNoInternet->hide();
  ui_->TxtStatus->hide();
  ui_->BtnUpdate->setEnabled(false);
}

void WinUpdateSoftware::CheckForUpdate() {
  ResetStatusControls();
  // A link left from an earlier check must not outlive it.
  updateLink.clear();
  //% "Checking for a new version…"
  ui_->TxtStatus->setText(qtTrId("sSoftwareUpdateDlgChecking"));
  ui_->TxtStatus->show();
  // A range of 0 to 0 is Qt's running indicator.
  ui_->PrBStatus->setRange(0, 0);
  ui_->PrBStatus->show();
  StartUpdateRequest();
}

void WinUpdateSoftware::ReadCurrentVersion() {
  const QString version = QCoreApplication::applicationVersion();
  const auto number = VersionNumber(version);
  // A version that is no number, such as "2.1.3", leaves the default of 1000.0, so only an answer
  // above 1000 would count as newer.
  if (!number) return;
  currentVersionDouble = *number;
  //% "Current version"
  ui_->TxtCurrentVersion->setText(qtTrId("sCurrentVersion") + QStringLiteral(": ") + version);
}

void WinUpdateSoftware::StartUpdateRequest() {
  QNetworkReply* reply =
      network_->get(QNetworkRequest(QUrl(Endpoint() + QString::fromLatin1(kPath))));
  reply_ = reply;
  // Every byte that moves starts the time-out again.
  const auto progress = [this, reply] {
    // The reply of an earlier check must not extend the time-out of the current one.
    if (reply == reply_) transferTimer_->start();
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, progress);
  connect(reply, &QNetworkReply::downloadProgress, this, progress);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    if (reply == reply_) transferTimer_->stop();
    // The reply is still emitting its signal, so deletion waits for the event loop; the next call
    // can still read it.
    reply->deleteLater();
    HandleUpdateResponse(reply);
  });
  transferTimer_->start();
}

void WinUpdateSoftware::TransferTimedOut() {
  // Aborting finishes the reply with an error: the no-connection state.
  if (reply_ && reply_->isRunning()) reply_->abort();
}

void WinUpdateSoftware::HandleUpdateResponse(QNetworkReply* reply) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const int code = status.isValid() ? status.toInt() : 0;
  // Without an HTTP answer the code is 0. The error is tested as well because a transfer can break
  // off after a 200 status has arrived.
  if (code < 200 || code > 299 || (reply->error() != QNetworkReply::NoError)) {
    ui_->TxtNoInternet->show();
    return;
  }
  const QByteArray body = reply->readAll();
  if (MediaType(reply->header(QNetworkRequest::ContentTypeHeader).toString()) !=
      QStringLiteral("text/html")) {
    return;
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  if (utf8.hasError()) return;
  ParseUpdateResponse(text);
}

void WinUpdateSoftware::ParseUpdateResponse(const QString& text) {
  bool newer = false;
  bool seen = false;
  // Only CR LF separates lines; with a bare LF the link line would become part of the version
  // value, which then fails as a number. The order of the lines does not matter, and the last link
  // wins.
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    const QString lower = line.toLower();
    if (lower.startsWith(kVersionKey.toLower())) {
      // Only the key as the endpoint spells it is removed; another spelling stays in the value.
      if (const auto version = VersionNumber(QString(line).remove(kVersionKey))) {
        seen = true;
        if (*version > currentVersionDouble) newer = true;
      }
    } else if (lower.startsWith(kLinkKey.toLower())) {
      updateLink = QString(line).remove(kLinkKey);
    }
  }
  if (newer) {
    //% "A new version is available."
    ui_->TxtStatus->setText(qtTrId("sSoftwareUpdateDlgNewVersionAvail"));
    // In the other branches the button stays disabled, as ResetStatusControls left it, even if a
    // link was read.
    ui_->BtnUpdate->setEnabled(Workspace::IsWebAddress(updateLink));
  } else if (seen) {
    //% "You have the newest version."
    ui_->TxtStatus->setText(qtTrId("sSoftwareUpdateDlgAlreadyNewest"));
  } else {
    //% "The update server did not answer as expected. Please try again later."
    ui_->TxtStatus->setText(qtTrId("sSoftwareUpdateDlgErrorLater"));
  }
  ui_->PrBStatus->setRange(0, 1);
  ui_->PrBStatus->hide();
  ui_->BtnTryAgain->show();
}

void WinUpdateSoftware::OpenUpdateLink() { Workspace::Current().OpenWebAddress(updateLink); }

// Accepts "5.", ".5" and "+2e3". The result compares as a decimal, so "1.10" equals 1.1 and is
// lower than "1.9".
std::optional<double> WinUpdateSoftware::VersionNumber(const QString& text) {
  static const QRegularExpression decimal(
      QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  if (!decimal.match(text).hasMatch()) return std::nullopt;
  // from_chars takes a leading minus but no plus.
  const std::string digits = (text.startsWith(u'+') ? text.mid(1) : text).toStdString();
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The pattern's $ also matches before a final line feed, so "3\n" is rejected here by the end
  // check; "1e999" is rejected as out of range.
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}
