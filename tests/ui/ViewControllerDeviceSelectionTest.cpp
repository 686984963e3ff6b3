// The device selection page: an empty list whose double-click prints the row it hit.

#include "CapturedStdout.h"
#include "RecordingAlerts.h"
#include "RecordingWorkspace.h"
#include "Screenshot.h"
#include "ViewControllerDeviceSelection.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// The recorders are created before the page, so the empty checks at the end cover its construction
// and showing as well as the clicks.
TEST(ViewControllerDeviceSelectionTest, TheListStaysEmptyAndADoubleClickPrintsMinusOne) {
  RecordingWorkspace workspace;
  RecordingAlerts alerts;
  ViewControllerDeviceSelection page;
  page.resize(480, 360);
  page.show();
  auto* table = page.findChild<QTableView*>(u"tableMain"_s);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(page.numberOfRowsInTableView(), 0);
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_EQ(page.tableView(0, 0), nullptr);

  CapturedStdout out;
  // With no rows, the point (40, 20) lies inside the viewport but on no cell. Qt gives an invalid
  // index there, and the row of an invalid index is -1.
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
  page.findChild<QPushButton*>(u"BtnHelp"_s)->click();
  page.findChild<QPushButton*>(u"BtnMorveskDe"_s)->click();
  // Both buttons were clicked while the output was still being captured, so a list of exactly one
  // line also shows that neither of them printed.
  EXPECT_EQ(out.Lines(), QStringList{u"-1"_s});
  EXPECT_TRUE(workspace.Calls.isEmpty());
  EXPECT_TRUE(alerts.Lines.isEmpty());
  EXPECT_TRUE(SaveScreenshot(&page, u"ViewControllerDeviceSelection"_s));
}

}  // namespace
