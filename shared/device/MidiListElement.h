#pragma once
// One entry of a MIDI value pick list: the value it stands for and the colour it is shown in.

#include <QColor>

#include <cstdint>
#include <memory>
#include <vector>

class MidiListElement;
using MidiListElementPtr = std::shared_ptr<MidiListElement>;
using MidiList = std::vector<MidiListElementPtr>;

class MidiListElement {
 public:
  explicit MidiListElement(std::uint8_t no) : No(no) {}

  std::uint8_t No;

  QColor Col() const { return _Col; }
  void SetCol(const QColor& c) { _Col = c; }

  // The entries standing for value, in list order.
  static MidiList FindByNo(const MidiList& list, std::uint8_t value);

 private:
  QColor _Col = QColor(Qt::white);
};
