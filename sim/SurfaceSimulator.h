#pragma once
// An in-process stand-in for the USB surface, behind HidTransport: identity, plugging in and
// out, input reports injected from any thread and delivered by the HID thread, a record of
// every output frame, and a pluggable firmware behaviour (SimResponder).

#include "HidTransport.h"
#include "SimResponder.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// What the simulated surface tells the USB bus about itself.
struct SimIdentity {
  int vendorId = 0x04D8;
  int productId = 0xE9E6;
  QString serialNumber = QStringLiteral("QSIM00000001");
  QString productName = QStringLiteral("Orvane");
};

class SurfaceSimulator {
 public:
  using Identity = SimIdentity;

  explicit SurfaceSimulator(Identity identity = Identity{});
  ~SurfaceSimulator();
  SurfaceSimulator(const SurfaceSimulator&) = delete;
  SurfaceSimulator& operator=(const SurfaceSimulator&) = delete;

  // A transport bound to this simulator. It stays safe to use after the simulator is gone.
  std::unique_ptr<HidTransport> CreateTransport();
  // Makes every HID connection created from now on use this simulator, until the simulator
  // is destroyed.
  void InstallAsDefaultTransport();

  void SetIdentity(const Identity& identity);
  Identity GetIdentity() const;

  // Plugging: delivered to the host on its HID thread.
  void Attach();
  void Detach();
  bool IsPluggedIn() const;
  // True while the host's HID thread has the device open (between attach and removal).
  bool IsOpenByHost() const;

  // hidraw hands out whole input reports: shorter ones are delivered zero-padded to this size.
  static constexpr int kInputReportSize = 64;

  // Queues one input report; the HID thread delivers it after everything queued before.
  void InjectReport(const QByteArray& report);
  // Deliver reports at their exact length instead of padded, for boundary tests.
  void SetExactLengthReports(bool exact);
  // Every write of the host fails (returns false, nothing recorded) while set.
  void SetFailWrites(bool fail);
  // The surface takes each report only after this long, as one that stalls the bus would; the
  // host's write waits for it.
  void SetWriteDelay(std::chrono::microseconds delay);
  // While held, the surface takes no report: the host's write waits until it is released (or
  // the host stops the connection).
  void HoldWrites(bool hold);
  // A host that connects while a delay is set or writes are held finds writes that may block,
  // and writes from a thread of its own; otherwise it writes in the sender's call.

  std::vector<QByteArray> Frames() const;
  std::size_t FrameCount() const;
  void ClearFrames();
  void SetRecordFrames(bool record);
  // Bounded wait for at least n recorded frames.
  bool WaitForFrameCount(std::size_t n,
                         std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  void SetResponder(std::shared_ptr<SimResponder> responder);

  // Shared with the transports; public only so they can name it.
  struct Link;

 private:
  std::shared_ptr<Link> link_;
  bool installed_ = false;
};
