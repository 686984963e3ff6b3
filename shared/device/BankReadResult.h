#pragma once
// The outcome of one bank read, carried under "Result" by the bank-read notifications.

#include <QByteArray>
#include <QMetaType>

#include <cstdint>
#include <memory>

class BankReadResult {
 public:
  BankReadResult(std::uint8_t dataBank, const QByteArray& rawData, bool error)
      : dataBank_(dataBank), rawData_(rawData), error_(error) {}

  std::uint8_t dataBank() const { return dataBank_; }
  const QByteArray& rawData() const { return rawData_; }
  bool error() const { return error_; }

 private:
  std::uint8_t dataBank_;
  QByteArray rawData_;
  bool error_;
};

using BankReadResultPtr = std::shared_ptr<BankReadResult>;
Q_DECLARE_METATYPE(BankReadResultPtr)
