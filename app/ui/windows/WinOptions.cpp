#include "WinOptions.h"

#include "CellViewOptionsDAWProg.h"
#include "DAWList.h"
#include "DialogKeys.h"
#include "DoWhenNoPresetIsActive.h"
#include "NotificationCenter.h"
#include "PresetElement.h"
#include "SessionAutostart.h"
#include "Shared.h"
#include "TabOrder.h"
#include "Talvex.h"
#include "UserDefaults.h"
#include "ui_WinOptions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QSettings>

namespace {

constexpr int kPresetCount = 20;

// "Preset n", with the surface's whole name of the preset while the surface is connected.
QStringList PresetTitles() {
  const Talvex* device = Shared::CurrentDevice;
  const bool connected =
      device != nullptr && device->connectionState() == ConnectionState::connected;
  QStringList titles;
  for (int n = 1; n <= kPresetCount; ++n) {
    QString title = QStringLiteral("Preset %1").arg(n);
    if (connected) {
      for (const PresetElementPtr& preset : device->lsPresets()) {
        if (preset->ID() != n - 1) continue;
        const std::optional<QString> name = preset->Name();
        if (name && !name->isEmpty()) title += QStringLiteral(" (") + *name + u')';
        break;
      }
    }
    titles << title;
  }
  return titles;
}

}  // namespace

const QStringList WinOptions::kProgramSuggestions = {
    QStringLiteral("Bitwig"),  QStringLiteral("Cubase"), QStringLiteral("Ableton"),
    QStringLiteral("Logic"),   QStringLiteral("Reaper"), QStringLiteral("Studio One"),
    QStringLiteral("Waveform")};

WinOptions::WinOptions(QWidget* parent) : QWidget(parent, Qt::Window), ui_(new Ui::WinOptions) {
  ui_->setupUi(this);
  DialogKeys::Install(this, ui_->BtnSave);
  setAttribute(Qt::WA_DeleteOnClose);
  //% "Options"
  setWindowTitle(qtTrId("sOptions"));
  ui_->LblTitle->setText(qtTrId("sOptions"));
  //% "Do nothing"
  ui_->RadBtnAutoDoNothing->setText(qtTrId("cOptionsDoNothing"));
  //% "Select preset"
  ui_->RadBtnAutoSelectPreset->setText(qtTrId("cOptionsSelectPreset"));
  //% "Deactivate Pontrel mode"
  ui_->RadBtnAutoDeactivatePontrel->setText(qtTrId("cOptionsDeactivatePontrel"));
  //% "Start with the computer"
  ui_->ChkStartWithWindows->setText(qtTrId("cOptionsStartWhenComp"));
  //% "Switch presets automatically"
  ui_->ChkAutoSwitchPresets->setText(qtTrId("cOptionsAutoSwitch"));
  //% "Start minimised"
  ui_->ChkStartMinimized->setText(qtTrId("cOptionsStartMinimized"));
  //% "While one of these programs runs, Pontrel mode is on and the surface switches to the
  // program's preset. Type the program's name, or a part of it, as the system shows it."
  ui_->InfoBtnWhenDAWStarted->setToolTip(qtTrId("cHelpWhenDAWStarted"));
  //% "When a workstation program is started"
  ui_->LblWhenDAWIsStarted->setText(qtTrId("cOptionsWhenDAWIsStarted"));
  //% "Device"
  ui_->LblDevice->setText(qtTrId("sOptionsDevice"));
  //% "When no workstation program is active"
  ui_->LblWhenNoDAWIsActive->setText(qtTrId("cOptionsWhenNoDAWActive"));
  ui_->BtnSave->setText(qtTrId("sSave"));

  CurrentPresetsList = PresetTitles();

  QSettings settings;
  ui_->ChkStartWithWindows->setChecked(SessionAutostart::Exists());
  ui_->ChkStartMinimized->setChecked(settings.value(UserDefaults::StartMinimized).toBool());
  ui_->ChkAutoSwitchPresets->setChecked(
      settings.value(UserDefaults::AutomaticallySwitchPresets).toBool());
  switch (settings.value(UserDefaults::WhenNoDAWIsActiveDo).toInt()) {
    case static_cast<int>(DoWhenNoPresetIsActive::SelectPreset):
      ui_->RadBtnAutoSelectPreset->setChecked(true);
      break;
    case static_cast<int>(DoWhenNoPresetIsActive::Deactivate):
      ui_->RadBtnAutoDeactivatePontrel->setChecked(true);
      break;
    default:
      ui_->RadBtnAutoDoNothing->setChecked(true);
      break;
  }
  ui_->CoBPresets->clear();
  ui_->CoBPresets->addItems(CurrentPresetsList);
  const int preset = settings.value(UserDefaults::WhenNoDAWIsActivePreset, 0).toInt();
  ui_->CoBPresets->setCurrentIndex(preset < ui_->CoBPresets->count() ? preset : -1);

  auto* group = new QButtonGroup(this);
  group->addButton(ui_->RadBtnAutoDoNothing);
  group->addButton(ui_->RadBtnAutoSelectPreset);
  group->addButton(ui_->RadBtnAutoDeactivatePontrel);
  connect(group, &QButtonGroup::buttonClicked, this, &WinOptions::RadBtnWhenNoDAWIsActiveClicked);
  connect(ui_->BtnAdd, &QPushButton::clicked, this, &WinOptions::BtnAdd_Click);
  connect(ui_->BtnClear, &QPushButton::clicked, this, &WinOptions::BtnClear_Click);
  connect(ui_->BtnSave, &QPushButton::clicked, this, &WinOptions::BtnSaveClick);
  ReloadTable();
  // Opened on the help button, whose focus does not show until a key moves it, the window would
  // seem to skip it on the first round of Tab.
  if (auto* first = dynamic_cast<CellViewOptionsDAWProg*>(ui_->TableDAWProgs->cellWidget(0, 0))) {
    first->CoBDAWProgram()->setFocus();
  } else {
    ui_->BtnAdd->setFocus();
  }
}

WinOptions::~WinOptions() = default;

int WinOptions::numberOfRowsInTableView() const {
  return static_cast<int>(lsDAWProcesses().size());
}

CellViewOptionsDAWProg* WinOptions::tableView(int row) {
  auto* view = new CellViewOptionsDAWProg;
  view->row = row;
  const ProcessProgramElement& entry = *lsDAWProcesses()[static_cast<std::size_t>(row)];
  if (view->CoBPreset()->count() == 0) view->CoBPreset()->addItems(CurrentPresetsList);
  view->CoBPreset()->setCurrentIndex(entry.PresetID < view->CoBPreset()->count() ? entry.PresetID
                                                                                 : -1);
  if (view->CoBDAWProgram()->count() == 0) view->CoBDAWProgram()->addItems(kProgramSuggestions);
  view->CoBDAWProgram()->setCurrentText(entry.ProcessName);
  return view;
}

void WinOptions::RadBtnWhenNoDAWIsActiveClicked() {}

void WinOptions::BtnAdd_Click() {
  lsDAWProcesses().push_back(std::make_shared<ProcessProgramElement>());
  ReloadTable();
}

void WinOptions::BtnClear_Click() {
  const QModelIndexList selected = ui_->TableDAWProgs->selectionModel()->selectedRows();
  ProcessProgramList& list = lsDAWProcesses();
  if (selected.isEmpty() || list.empty()) return;
  const int row = selected.front().row();
  if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return;
  list.erase(list.begin() + row);
  ReloadTable();
}

void WinOptions::BtnSaveClick() {
  QSettings settings;
  // QSettings keeps no 8-bit numbers of its own; the integer reads back the same everywhere.
  if (ui_->RadBtnAutoDoNothing->isChecked()) {
    settings.setValue(UserDefaults::WhenNoDAWIsActiveDo,
                      static_cast<int>(DoWhenNoPresetIsActive::Nothing));
  } else if (ui_->RadBtnAutoDeactivatePontrel->isChecked()) {
    settings.setValue(UserDefaults::WhenNoDAWIsActiveDo,
                      static_cast<int>(DoWhenNoPresetIsActive::Deactivate));
  } else if (ui_->RadBtnAutoSelectPreset->isChecked()) {
    settings.setValue(UserDefaults::WhenNoDAWIsActiveDo,
                      static_cast<int>(DoWhenNoPresetIsActive::SelectPreset));
  }
  settings.setValue(UserDefaults::WhenNoDAWIsActivePreset, ui_->CoBPresets->currentIndex());
  settings.setValue(UserDefaults::StartMinimized, ui_->ChkStartMinimized->isChecked());
  settings.setValue(UserDefaults::AutomaticallySwitchPresets,
                    ui_->ChkAutoSwitchPresets->isChecked());
  // A stored list this program cannot read (damaged, or from another version) stays until the
  // user saves a list of their own.
  if (!IsStandInForUnreadableDAWList(lsDAWProcesses())) SaveDAWList(lsDAWProcesses());
  // An entry the user left in place is not rewritten.
  const bool startWithSession = ui_->ChkStartWithWindows->isChecked();
  if (startWithSession != SessionAutostart::Exists()) {
    if (startWithSession) {
      SessionAutostart::Enable(QCoreApplication::applicationFilePath());
    } else {
      SessionAutostart::Disable();
    }
  }
  NotificationCenter::Default().Post(
      UserDefaults::EventKeyOptionsSaved,
      {{UserDefaults::AutomaticallySwitchPresets, ui_->ChkAutoSwitchPresets->isChecked()}});
  close();
}

void WinOptions::ReloadTable() {
  QTableWidget* table = ui_->TableDAWProgs;
  table->clearContents();
  table->setRowCount(numberOfRowsInTableView());
  QList<QWidget*> fields;
  for (int row = 0; row < table->rowCount(); ++row) {
    CellViewOptionsDAWProg* view = tableView(row);
    table->setCellWidget(row, 0, view);
    fields << view->CoBDAWProgram() << view->CoBPreset();
  }
  // From top to bottom, the rows in their place under the list's help. The list itself is a stop
  // of its own: its arrow keys choose the row that − removes.
  SetTabOrder(QList<QWidget*>{ui_->InfoBtnWhenDAWStarted, table} + fields +
              QList<QWidget*>{ui_->BtnAdd, ui_->BtnClear, ui_->RadBtnAutoDoNothing,
                              ui_->RadBtnAutoSelectPreset, ui_->CoBPresets,
                              ui_->RadBtnAutoDeactivatePontrel, ui_->ChkStartWithWindows,
                              ui_->ChkAutoSwitchPresets, ui_->ChkStartMinimized, ui_->BtnSave});
  ScrollToFocusedRow(table, fields);
}
