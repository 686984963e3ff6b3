// The tray icon and its menu: the surface's twenty presets, Pontrel mode on or off, showing the
// application, resetting the surface and quitting.

#include "AppDelegate.h"

#include "IsPontrelActive.h"
#include "Shared.h"
#include "Talvex.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextBoundaryFinder>

namespace {

constexpr int kPresetItems = 20;
// Characters of a surface preset's name shown behind its number.
constexpr int kNameCharacters = 20;

QKeySequence PresetShortcut(int k) {
  const int digit = (k < 10 ? k + 1 : k - 9) % 10;
  const auto key = static_cast<Qt::Key>(Qt::Key_0 + digit);
  // The second ten take Ctrl+Alt: the Super key that stands where the other modifier would is
  // the desktop's own.
  return k < 10 ? QKeySequence(Qt::CTRL | key) : QKeySequence(Qt::CTRL | Qt::ALT | key);
}

// The first `count` user-perceived characters.
QString LeadingCharacters(const QString& text, int count) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (int i = 0; i < count && end >= 0 && end < text.size(); ++i)
    end = finder.toNextBoundary();
  return end < 0 ? text : text.left(end);
}

Talvex* ConnectedDevice() {
  Talvex* device = Shared::CurrentDevice;
  return device != nullptr && device->connectionState() == ConnectionState::connected ? device
                                                                                      : nullptr;
}

}  // namespace

void AppDelegate::CreateStatusMenu() {
  statusBarIcon = std::make_unique<QSystemTrayIcon>();
  const QIcon icon(QStringLiteral(":/icons/AppIcon.png"));
  if (!icon.isNull()) statusBarIcon->setIcon(icon);
  statusBarIcon->setToolTip(QCoreApplication::applicationName());

  statusMenu_ = std::make_unique<QMenu>();
  connect(statusMenu_.get(), &QMenu::aboutToShow, this, &AppDelegate::menuWillOpen);
  for (int k = 0; k < kPresetItems; ++k) {
    QAction* item = statusMenu_->addAction(QStringLiteral(" "));
    item->setShortcut(PresetShortcut(k));
    item->setData(k);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { MenuItemPresets_Click(item); });
    menuItemsPresets.push_back(item);
  }
  statusMenu_->addSeparator();
  menuItemIsActive = statusMenu_->addAction(QStringLiteral("Is active"));
  menuItemIsActive->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  menuItemIsActive->setCheckable(true);
  connect(menuItemIsActive, &QAction::triggered, this, &AppDelegate::MenuItemIsActive_Click);
  QAction* show = statusMenu_->addAction(QStringLiteral("Show"));
  show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(show, &QAction::triggered, this, &AppDelegate::MenuItemShow_Click);
  statusMenu_->addSeparator();
  QAction* reset = statusMenu_->addAction(QStringLiteral("Reset Device"));
  reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(reset, &QAction::triggered, this, &AppDelegate::MenuItemResetDev_Click);
  QAction* close = statusMenu_->addAction(QStringLiteral("Close"));
  close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(close, &QAction::triggered, this, &AppDelegate::MenuItemClose_Click);

  // The right button opens the context menu by itself; the left one opens the same menu.
  statusBarIcon->setContextMenu(statusMenu_.get());
  connect(statusBarIcon.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) statusMenu_->popup(QCursor::pos());
          });
  statusBarIcon->show();
}

void AppDelegate::RefreshStatusMenu() {
  if (menuItemIsActive->isChecked() != IsPontrelActive()) {
    menuItemIsActive->setChecked(IsPontrelActive());
  }
  Talvex* device = ConnectedDevice();
  const PresetElementPtr current = device != nullptr ? device->CurrentPreset() : nullptr;
  for (int i = 0; i < kPresetItems; ++i) {
    QAction* item = menuItemsPresets[static_cast<std::size_t>(i)];
    QString title = QStringLiteral("Preset %1").arg(i + 1);
    if (device != nullptr) {
      for (const PresetElementPtr& preset : device->lsPresets()) {
        if (preset->ID() != i) continue;
        const auto name = preset->Name();
        if (name && !name->isEmpty()) {
          // "&" would mark a keyboard accelerator in a menu title.
          title += QStringLiteral(" (") +
                   LeadingCharacters(*name, kNameCharacters).replace(u'&', QStringLiteral("&&")) +
                   u')';
        }
        break;
      }
      item->setChecked(current != nullptr && current->ID() == i);
      item->setEnabled(true);
    } else {
      item->setChecked(false);
      item->setEnabled(false);
    }
    item->setText(title);
  }
}

void AppDelegate::menuWillOpen() { RefreshStatusMenu(); }

void AppDelegate::ContextMenuNotify_Opening() { RefreshStatusMenu(); }

void AppDelegate::MenuItemPresets_Click(QAction* sender) {
  if (Talvex* device = ConnectedDevice()) device->SetActivePreset(sender->data().toInt());
}

void AppDelegate::MenuItemIsActive_Click() { SetIsPontrelActive(!IsPontrelActive()); }

void AppDelegate::MenuItemShow_Click() { UnhideApplication(); }

void AppDelegate::MenuItemResetDev_Click() {
  if (Talvex* device = ConnectedDevice()) device->ResetDevice();
}

void AppDelegate::MenuItemClose_Click() {
  // exit, not quit: quit first asks every window to close, and the main window's close button
  // only hides the application.
  QCoreApplication::exit(0);
}
