#pragma once
// One argument of an OSC message: its OSC 1.0 type tag and its value. An array carries the tag
// '[' and its elements.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class OSCArgument {
 public:
  using Elements = std::vector<OSCArgument>;
  // i c r m: Int32; h t: Int64; T F: bool; s S: QString; b: QByteArray; N I: monostate.
  using Value = std::variant<std::monostate, std::int32_t, std::int64_t, float, double, bool,
                             QString, QByteArray, std::shared_ptr<const Elements>>;

  OSCArgument(char tag, Value value) : tag_(tag), value_(std::move(value)) {}

  static OSCArgument Int32(std::int32_t v) { return {'i', v}; }
  static OSCArgument Float(float v) { return {'f', v}; }
  static OSCArgument Double(double v) { return {'d', v}; }
  static OSCArgument Bool(bool v) { return {v ? 'T' : 'F', v}; }
  static OSCArgument String(QString v) { return {'s', std::move(v)}; }
  static OSCArgument Int64(std::int64_t v) { return {'h', v}; }
  static OSCArgument Blob(QByteArray v) { return {'b', std::move(v)}; }
  static OSCArgument Array(Elements v) {
    return {'[', std::make_shared<const Elements>(std::move(v))};
  }

  char Tag() const { return tag_; }
  const Value& Data() const { return value_; }

  bool operator==(const OSCArgument& other) const;

  // The memory the argument holds, itself included.
  std::size_t HeldBytes() const;

 private:
  char tag_;
  Value value_;
};
