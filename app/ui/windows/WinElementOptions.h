#pragma once
// The finer parts of one control's OSC or MQTT assignment: the values sent on press and
// release, the range and step of a continuous control, whether and how received values drive
// it, and the receive address or topic. Nothing changes until Save, which checks the numbers
// and either stores everything and closes or shows an alert and stays open. A top-level window
// that deletes itself when closed. Main thread only.

#include "KeyElementPontrel.h"

#include <QLocale>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class WinElementOptions;
}

class WinElementOptions : public QWidget {
 public:
  // editedKey: the key whose row acted last in the key table; Save writes into it even when the
  // table has moved on to another key meanwhile. Without a key the window closes at once.
  explicit WinElementOptions(KeyElementPontrelPtr editedKey, QWidget* parent = nullptr);
  ~WinElementOptions() override;

  void BtnSaveClick();
  void BtnDiscardClick();

  // The current locale's decimal text with 0 to 10 fraction digits and no group separators, so
  // that what is shown reads back on Save.
  static QString FormatValueText(double value);
  // A number as the user typed it: the locale's decimal separator or "." before the fraction,
  // nothing around it; nothing when unreadable or not finite.
  static std::optional<double> ReadValueText(const QString& text);

  const KeyElementPontrelPtr CurrentElement;

 private:
  static QLocale& ValueFormatter();
  void Fill();

  std::unique_ptr<Ui::WinElementOptions> ui_;
};
