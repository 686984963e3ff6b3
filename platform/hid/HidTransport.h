#pragma once
// The seam between the HID connection object and whatever carries the surface's reports: the
// Linux hidraw backend in the application, the surface simulator in tests and benchmarks.
//
// A transport serves one HID thread. Run() blocks on that thread, finds the device with the
// given USB ids, and reports attach, every input report and removal through HidTransportEvents,
// all on that thread, until Stop() is called from any thread. Write() may be called from any
// thread at any time and never races the closing of the device.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct HidIdentity {
  QString serialNumber;
  QString productName;
};

class HidTransportEvents {
 public:
  virtual ~HidTransportEvents() = default;
  virtual void TransportAttached(const HidIdentity& identity) = 0;
  virtual void TransportReport(const std::uint8_t* data, std::size_t size) = 0;
  virtual void TransportRemoved() = 0;
};

class HidTransport {
 public:
  virtual ~HidTransport() = default;

  // Blocks until Stop(). Idle means blocked in the kernel or on a condition, never polling.
  virtual void Run(int vendorId, int productId, HidTransportEvents& events) = 0;
  // Makes Run() return soon; safe from any thread, also before Run() has started.
  virtual void Stop() = 0;
  // One output report without report id. False when no device is open (nothing written).
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
  // Whether a write can wait for the device: a surface that stalls its bus holds the writing
  // thread for the kernel's transfer time, per report. Such a transport is written to from a
  // thread of its own. Asked once, when the connection is made.
  virtual bool WritesMayBlock() const { return true; }
};

using HidTransportFactory = std::function<std::unique_ptr<HidTransport>()>;

// The transport a new HID connection uses: the Linux backend unless a factory was installed.
std::unique_ptr<HidTransport> CreateHidTransport();
// Installs the factory for connections created from now on; an empty one restores the default.
void SetHidTransportFactory(HidTransportFactory factory);
