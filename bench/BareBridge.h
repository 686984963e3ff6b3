#pragma once
// The bare programs the application is measured against, in three shapes:
// - same shape with a writer thread: one thread blocked in poll() reads each surface report and
//   hands it to the Qt main thread, which serialises the OSC message with liblo and sends it;
//   another reads each OSC datagram, decodes it with liblo and hands the value to the main
//   thread, which hands the LED report to a writer thread that writes it to the surface (a
//   hidraw write() can block for a bus transfer, so it must not happen on the main thread);
// - same shape writing inline: as above, but the main thread writes the LED report itself;
// - single-threaded: each of the two reading threads acts on what it read itself (the limit).
// They read and write a StandInSurface and UDP sockets with the same system calls as the
// application: poll() and read() for input, write() or sendto() for output.

#include "BareReportWriter.h"
#include "StandInSurface.h"

#include <cstdint>
#include <memory>
#include <thread>

class BareBridge {
 public:
  // The Play key's note, the LED its value lights, and the address both use.
  static constexpr int kPlayNote = 76;
  static constexpr int kPlayLed = 100;

  enum class Shape { kViaMainWithWriter, kViaMainInline, kSingleThread };

  // Datagrams go to 127.0.0.1:sinkPort.
  BareBridge(Shape shape, std::uint16_t sinkPort);
  ~BareBridge();
  BareBridge(const BareBridge&) = delete;
  BareBridge& operator=(const BareBridge&) = delete;

  StandInSurface& Surface() { return surface_; }
  std::uint16_t ListenPort() const { return listenPort_; }

 private:
  void ReadSurface();
  void ReadNetwork();
  void SendPlay() const;
  void WriteLed(int velocity) const;

  const bool viaMain_;
  const std::uint16_t sinkPort_;
  StandInSurface surface_;
  // Only in the shape with a writer thread.
  std::unique_ptr<BareReportWriter> writer_;
  int sendSocket_ = -1;
  int listenSocket_ = -1;
  std::uint16_t listenPort_ = 0;
  int stop_ = -1;  // an eventfd both threads poll
  std::thread surfaceReader_;
  std::thread networkReader_;
};
