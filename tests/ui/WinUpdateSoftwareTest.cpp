// The update check against a loopback HTTP server with canned answers.

#include "CannedHttpServer.h"
#include "RecordingWorkspace.h"
#include "Screenshot.h"
#include "SilentTcpListener.h"
#include "WaitFor.h"
#include "WinUpdateSoftware.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

const QByteArray kHtml = "text/html; charset=utf-8";

// The endpoint and the application version belong to the whole process, so SetUp stores both and
// TearDown puts them back for the next test. Making a window starts its request at once, so the
// endpoint, the version and the canned answer must be in place before that.
class WinUpdateSoftwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    // Requests have to reach the loopback server directly, whatever proxy the machine is set up
    // with.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    savedEndpoint = WinUpdateSoftware::Endpoint();
    WinUpdateSoftware::Endpoint() = server.Endpoint();
    savedVersion = QCoreApplication::applicationVersion();
  }
  void TearDown() override {
    // The window goes first, while the server and the workspace it uses still exist.
    window.reset();
    WinUpdateSoftware::Endpoint() = savedEndpoint;
    QCoreApplication::setApplicationVersion(savedVersion);
  }

  // Opens the window running version and waits until the answer has been handled.
  void Check(const char* version) {
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version));
    // Counted before the window is made, because its construction starts the request and
    // WaitForAnswer needs the count to grow past this value.
    const auto before = server.RequestLines().size();
    // On a second Check the new window is built before the old one is destroyed, so for a moment
    // both exist.
    window = std::make_unique<WinUpdateSoftware>();
    ASSERT_TRUE(WaitForAnswer(before));
  }
  bool WaitForAnswer(qsizetype before) {
    // Both conditions are needed. The request line shows up while the reply is still open, and a
    // window without replies could also be one that has sent nothing. The server keeps the lines
    // of earlier checks: with one on record, before is 1 and the wait lasts until there are 2.
    return WaitFor([&] {
      return server.RequestLines().size() > before &&
             window->findChildren<QNetworkReply*>().isEmpty();
    });
  }

  template <typename T>
  T* Outlet(const char* name) const {
    // The lookup goes by object name and type, and gives null if no child has both; the helpers
    // below use the result without a check.
    return window->findChild<T*>(QString::fromLatin1(name));
  }
  QString Status() const { return Outlet<QLabel>("TxtStatus")->text(); }
  // Most tests never show the window, and isVisible() would then be false for each child.
  // isHidden() tells whether the widget itself was hidden.
  bool Shown(const char* name) const { return !Outlet<QWidget>(name)->isHidden(); }
  bool DownloadEnabled() const { return Outlet<QPushButton>("BtnUpdate")->isEnabled(); }
  // The checking state: the request is under way, or its answer was not one to read.
  void ExpectChecking() const {
    // TxtNoInternet is left out on purpose: a failed request shows it, an answer that is not read
    // does not, so those tests check it themselves.
    EXPECT_EQ(Status(), qtTrId("sSoftwareUpdateDlgChecking"));
    EXPECT_TRUE(Shown("TxtStatus"));
    EXPECT_TRUE(Shown("PrBStatus"));
    EXPECT_FALSE(Shown("BtnTryAgain"));
    EXPECT_FALSE(DownloadEnabled());
  }

  CannedHttpServer server;
  RecordingWorkspace workspace;
  std::unique_ptr<WinUpdateSoftware> window;
  QString savedEndpoint;
  QString savedVersion;
};

TEST_F(WinUpdateSoftwareTest, AnAcceptedAnswerEndsInOneOfThreeResults) {
  struct Case {
    const char* name;
    const char* running;
    QByteArray body;
    const char* status;
    bool download;
  };
  // The line break at the end lets the link stand before the version line as well as after it.
  const QByteArray link = "UpdateLink:https://dl.morvesk.example/pontrel-1.5.tar.xz\r\n";
  // Versions compare as decimal numbers: 1.10 is 1.1 and so below 1.9, and 2e0 is 2, above 1.4. A
  // running version that is no number, like 1.2.3, is never outdated, not even by 999. An answer
  // without a readable version gives the error text, and Download needs both a newer version and a
  // web link.
  const Case cases[] = {
      {"newer with link", "1.4", "NewestVersionMac:1.5\r\n" + link,
       "sSoftwareUpdateDlgNewVersionAvail", true},
      {"link first", "1.4", link + "NewestVersionMac:1.5", "sSoftwareUpdateDlgNewVersionAvail",
       true},
      {"equal", "1.5", "NewestVersionMac:1.5\r\n" + link, "sSoftwareUpdateDlgAlreadyNewest", false},
      {"1.10 is below 1.9", "1.9", "NewestVersionMac:1.10\r\n" + link,
       "sSoftwareUpdateDlgAlreadyNewest", false},
      {"exponent", "1.4", "NewestVersionMac:2e0\r\n" + link, "sSoftwareUpdateDlgNewVersionAvail",
       true},
      {"key in lower case keeps the key", "1.4", "newestversionmac:1.5\r\n" + link,
       "sSoftwareUpdateDlgErrorLater", false},
      {"blank before the number", "1.4", "NewestVersionMac: 1.5\r\n" + link,
       "sSoftwareUpdateDlgErrorLater", false},
      {"LF alone ends no line", "1.4",
       "NewestVersionMac:1.5\nUpdateLink:https://dl.morvesk.example/\n",
       "sSoftwareUpdateDlgErrorLater", false},
      {"empty body", "1.4", "", "sSoftwareUpdateDlgErrorLater", false},
      {"empty lines between", "1.4", "\r\n\r\nNewestVersionMac:1.5\r\n\r\n" + link,
       "sSoftwareUpdateDlgNewVersionAvail", true},
      {"newer without link", "1.4", "NewestVersionMac:1.5\r\n", "sSoftwareUpdateDlgNewVersionAvail",
       false},
      {"link of another scheme", "1.4", "NewestVersionMac:1.5\r\nUpdateLink:file:///etc/passwd",
       "sSoftwareUpdateDlgNewVersionAvail", false},
      {"link key in lower case", "1.4",
       "NewestVersionMac:1.5\r\nupdatelink:https://dl.morvesk.example/",
       "sSoftwareUpdateDlgNewVersionAvail", false},
      {"running version not a number", "1.2.3", "NewestVersionMac:999\r\n" + link,
       "sSoftwareUpdateDlgAlreadyNewest", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Answer(200, kHtml, c.body);
    Check(c.running);
    EXPECT_EQ(Status(), qtTrId(c.status));
    // qtTrId returns the id itself when it has no translation, so the comparison above would also
    // pass without a loaded table. This one would not.
    EXPECT_NE(Status(), QString::fromLatin1(c.status)) << "the English table has the text";
    EXPECT_EQ(DownloadEnabled(), c.download);
    EXPECT_FALSE(Shown("PrBStatus"));
    EXPECT_TRUE(Shown("BtnTryAgain"));
    EXPECT_FALSE(Shown("TxtNoInternet"));
  }
  EXPECT_EQ(server.RequestLines().first(), u"GET /update.php HTTP/1.1"_s);
}

TEST_F(WinUpdateSoftwareTest, DownloadOpensOnlyAWebLink) {
  server.Answer(200, kHtml, "NewestVersionMac:1.5\r\nUpdateLink:https://dl.morvesk.example/a\r\n");
  Check("1.4");
  EXPECT_EQ(window->windowTitle(), u"Update"_s);
  EXPECT_EQ(Outlet<QPushButton>("BtnUpdate")->text(), u"Download"_s);
  EXPECT_EQ(Outlet<QLabel>("TxtCurrentVersion")->text(), qtTrId("sCurrentVersion") + u": 1.4"_s);
  Outlet<QPushButton>("BtnUpdate")->click();
  EXPECT_EQ(workspace.Calls, QStringList{u"open https://dl.morvesk.example/a"_s});
  window->show();
  EXPECT_TRUE(SaveScreenshot(window.get(), u"WinUpdateSoftware"_s));

  // A link of another scheme is stored but never opened, not even by the button's action.
  server.Answer(200, kHtml, "NewestVersionMac:1.5\r\nUpdateLink:smb://host/share/setup\r\n");
  Check("1.4");
  // The link is kept as it came; the scheme is judged where it is used.
  EXPECT_EQ(window->updateLink, u"smb://host/share/setup"_s);
  // Called directly, because click() does nothing on a disabled button and the handler has to
  // refuse the link by itself.
  window->BtnUpdateClick();
  // The workspace outlives both windows, so the one call is still that of the https link.
  EXPECT_EQ(workspace.Calls.size(), 1);
}

TEST_F(WinUpdateSoftwareTest, AFailedRequestShowsTheNoteAndKeepsChecking) {
  // The type is right and 9 is newer than 1.4, so only the status 404 can keep this body from
  // being read.
  server.Answer(404, "text/html", "NewestVersionMac:9\r\n");
  Check("1.4");
  EXPECT_TRUE(Shown("TxtNoInternet"));
  EXPECT_EQ(Outlet<QLabel>("TxtNoInternet")->text(), qtTrId("sSoftwareUpdateDlgNoInternet"));
  ExpectChecking();

  // Nothing listens on the endpoint.
  QTcpServer closed;
  // Port 0 lets the system pick a free port. Once the socket is closed again, a connection to that
  // port is refused.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  WinUpdateSoftware::Endpoint() = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
  closed.close();
  QCoreApplication::setApplicationVersion(u"1.4"_s);
  window = std::make_unique<WinUpdateSoftware>();
  // WaitForAnswer would not do here: the fixture's server gets no request, so its count would not
  // grow.
  ASSERT_TRUE(WaitFor([&] { return window->findChildren<QNetworkReply*>().isEmpty(); }));
  EXPECT_TRUE(Shown("TxtNoInternet"));
  ExpectChecking();
}

TEST_F(WinUpdateSoftwareTest, AServerThatAcceptsAndNeverAnswersEndsFailedAtTheTimeOut) {
  SilentTcpListener silent;
  WinUpdateSoftware::Endpoint() = u"http://127.0.0.1:%1"_s.arg(silent.Port());
  QCoreApplication::setApplicationVersion(u"1.4"_s);
  window = std::make_unique<WinUpdateSoftware>();
  auto* timeout = window->findChild<QTimer*>(u"TransferTimeout"_s);
  ASSERT_NE(timeout, nullptr);
  // The test checks the length of the minute but does not sit it out; it calls TransferTimedOut
  // itself further down.
  EXPECT_EQ(timeout->intervalAsDuration(), std::chrono::minutes(1));
  auto* reply = window->findChild<QNetworkReply*>();
  ASSERT_NE(reply, nullptr);
  bool sent = false;
  // Connected before the event loop runs again after the window was made, so the signal cannot be
  // missed.
  QObject::connect(reply, &QNetworkReply::requestSent, [&] { sent = true; });
  ASSERT_TRUE(WaitFor([&] { return sent; })) << "the request reached the server";
  DrainEvents();
  EXPECT_TRUE(timeout->isActive());
  EXPECT_FALSE(Shown("TxtNoInternet")) << "no answer, no time-out yet";

  // The minute without a byte has passed: the tick runs from the event loop, as the timer's.
  QMetaObject::invokeMethod(
      window.get(), [&] { window->TransferTimedOut(); }, Qt::QueuedConnection);
  ASSERT_TRUE(WaitFor([&] { return window->findChildren<QNetworkReply*>().isEmpty(); }));
  EXPECT_TRUE(Shown("TxtNoInternet"));
  ExpectChecking();
  EXPECT_FALSE(timeout->isActive());

  // An answer that came stops the time-out.
  WinUpdateSoftware::Endpoint() = server.Endpoint();
  server.Answer(200, kHtml, "NewestVersionMac:1.4\r\n");
  Check("1.4");
  EXPECT_FALSE(window->findChild<QTimer*>(u"TransferTimeout"_s)->isActive());
  // A time-out that comes after the answer must change nothing: 1.4 against 1.4 stays the newest
  // version.
  window->TransferTimedOut();
  EXPECT_EQ(Status(), qtTrId("sSoftwareUpdateDlgAlreadyNewest"));
}

TEST_F(WinUpdateSoftwareTest, AnAnswerThatIsNotReadLeavesTheWindowChecking) {
  // Each body offers version 9, so reading it would show an update. The first has the wrong type,
  // the second none, and the third ends in two bytes that never occur in UTF-8.
  const std::pair<const char*, QByteArray> answers[] = {
      {"text/plain", "NewestVersionMac:9\r\n"},
      {"", "NewestVersionMac:9\r\n"},
      {"text/html", "NewestVersionMac:9\r\n\xff\xfe"},
  };
  for (const auto& [type, body] : answers) {
    SCOPED_TRACE(type);
    server.Answer(200, type, body);
    Check("1.4");
    ExpectChecking();
    EXPECT_FALSE(Shown("TxtNoInternet"));
  }
}

TEST_F(WinUpdateSoftwareTest, TryAgainStartsAFreshCheck) {
  server.Answer(200, kHtml, "NewestVersionMac:1.5\r\nUpdateLink:https://dl.morvesk.example/a");
  Check("1.4");
  ASSERT_TRUE(DownloadEnabled());
  // The new answer and the count have to be set before the click, which sends the request.
  server.Answer(200, kHtml, "NewestVersionMac:1.4\r\n");
  const auto before = server.RequestLines().size();
  Outlet<QPushButton>("BtnTryAgain")->click();
  // No event has run since the click, so this is the state the click itself sets: the old result
  // and its link are gone before the new answer comes.
  ExpectChecking();
  EXPECT_TRUE(window->updateLink.isEmpty());
  ASSERT_TRUE(WaitForAnswer(before));
  EXPECT_EQ(Status(), qtTrId("sSoftwareUpdateDlgAlreadyNewest"));
  EXPECT_FALSE(DownloadEnabled());
}

TEST_F(WinUpdateSoftwareTest, VersionsAreWholeDecimalNumbers) {
  // The whole text has to be a number, so a blank at either end or a second point gives none.
  // 1e999 is too large for a double and gives none instead of infinity, which would count as newer
  // than any version.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1.5", 1.5},
      {"1.10", 1.1},
      {"2e1", 20.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"+1", 1.0},
      {" 1.5", std::nullopt},
      {"1.5 ", std::nullopt},
      {"1.2.3", std::nullopt},
      {"0x1p3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"", std::nullopt},
      {"1e999", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const auto& [text, number] : cases)
    EXPECT_EQ(WinUpdateSoftware::VersionNumber(QString::fromLatin1(text)), number) << text;
}

}  // namespace
