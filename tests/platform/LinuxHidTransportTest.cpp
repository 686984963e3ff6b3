// The hidraw loop over socketpairs: SOCK_SEQPACKET keeps message boundaries the way hidraw
// keeps report boundaries, and closing the peer end hangs the node up like an unplug.

#include "LinuxHidTransport.h"
#include "UdevHidDiscovery.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

// HidIdentity lives in the global namespace, where lookup from std::vector's and
// std::optional's comparisons finds these; an unnamed namespace would hide them.
static bool operator==(const HidIdentity& a, const HidIdentity& b) {
  return a.serialNumber == b.serialNumber && a.productName == b.productName;
}

static void PrintTo(const HidIdentity& identity, std::ostream* os) {
  *os << '{' << identity.serialNumber.toStdString() << ", " << identity.productName.toStdString()
      << '}';
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = HidDiscovery::Change::Kind;

constexpr int kVendor = 0x04d8;
constexpr int kProduct = 0xe9e6;
// Bounds for waiting on the HID thread; generous, since sanitizers slow everything down.
constexpr auto kGenerous = std::chrono::seconds(10);
constexpr int kGenerousMs = 10000;

// What the fake discovery shows the transport; the test changes it while Run() is going.
struct FakeWorld {
  std::mutex mutex;
  std::vector<HidDiscovery::Device> present;
  std::map<std::string, int> endsToHandOut;  // node -> the transport's end, until opened
  std::deque<HidDiscovery::Change> changes;
  std::vector<std::string> opened;  // every Open() call
  int handledChanges = 0;
  bool started = false;
  bool finished = false;
  int startVendor = -1;
  int startProduct = -1;
  int wakePipe[2] = {-1, -1};  // one byte per queued change

  FakeWorld() {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
  }
  ~FakeWorld() {
    for (auto& [node, fd] : endsToHandOut)
      ::close(fd);
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
  }
};

class FakeDiscovery final : public HidDiscovery {
 public:
  explicit FakeDiscovery(std::shared_ptr<FakeWorld> world) : world_(std::move(world)) {}

  void Start(int vendorId, int productId) override {
    std::lock_guard lock(world_->mutex);
    world_->started = true;
    world_->startVendor = vendorId;
    world_->startProduct = productId;
  }
  void Finish() override {
    std::lock_guard lock(world_->mutex);
    world_->finished = true;
  }
  int MonitorFd() const override { return world_->wakePipe[0]; }
  Change HandleMonitorEvent() override {
    char byte;
    if (::read(world_->wakePipe[0], &byte, 1) != 1) return {};
    std::lock_guard lock(world_->mutex);
    ++world_->handledChanges;
    Change change = world_->changes.front();
    world_->changes.pop_front();
    return change;
  }
  std::vector<Device> Present() override {
    std::lock_guard lock(world_->mutex);
    return world_->present;
  }
  int Open(const std::string& node) override {
    std::lock_guard lock(world_->mutex);
    world_->opened.push_back(node);
    auto it = world_->endsToHandOut.find(node);
    if (it == world_->endsToHandOut.end()) {
      errno = ENOENT;
      return -1;
    }
    const int fd = it->second;
    world_->endsToHandOut.erase(it);
    return fd;
  }

 private:
  std::shared_ptr<FakeWorld> world_;
};

class Recorder final : public HidTransportEvents {
 public:
  void TransportAttached(const HidIdentity& identity) override {
    std::lock_guard lock(mutex_);
    attached_.push_back(identity);
    threads_.insert(std::this_thread::get_id());
  }
  void TransportReport(const std::uint8_t* data, std::size_t size) override {
    std::lock_guard lock(mutex_);
    reports_.emplace_back(data, data + size);
    threads_.insert(std::this_thread::get_id());
  }
  void TransportRemoved() override {
    std::lock_guard lock(mutex_);
    ++removed_;
    threads_.insert(std::this_thread::get_id());
  }

  std::vector<HidIdentity> Attached() const {
    std::lock_guard lock(mutex_);
    return attached_;
  }
  std::vector<Bytes> Reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  int Removed() const {
    std::lock_guard lock(mutex_);
    return removed_;
  }
  std::set<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<HidIdentity> attached_;
  std::vector<Bytes> reports_;
  int removed_ = 0;
  std::set<std::thread::id> threads_;
};

// The surface's side of the node.
bool Send(int peer, const Bytes& report) {
  return ::send(peer, report.data(), report.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(report.size());
}

std::optional<Bytes> Receive(int peer) {
  pollfd pfd{peer, POLLIN, 0};
  if (::poll(&pfd, 1, kGenerousMs) != 1) return std::nullopt;
  Bytes buffer(256);
  const ssize_t n = ::recv(peer, buffer.data(), buffer.size(), MSG_DONTWAIT);
  if (n <= 0) return std::nullopt;
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

// True once the transport has closed its end; reports still queued are read past.
bool SeesHangUp(int peer) {
  for (;;) {
    pollfd pfd{peer, POLLIN, 0};
    if (::poll(&pfd, 1, kGenerousMs) != 1) return false;
    std::uint8_t buffer[256];
    const ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
    // A node closed with bytes still unread resets the pair instead of ending it.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
  }
}

Bytes Sequence(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

HidIdentity Identity(const char* serial, const char* product) {
  return {QString::fromUtf8(serial), QString::fromUtf8(product)};
}

class LinuxHidTransportTest : public testing::Test {
 protected:
  // A write racing an unplug meets a socket whose peer is gone; hidraw says EIO there,
  // a socket raises SIGPIPE, which must not end the test binary.
  static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

  void TearDown() override {
    if (runDone_.valid() && !StopAndJoin()) {
      ADD_FAILURE() << "Run() did not return after Stop()";
      std::abort();  // joining would hang until ctest's timeout
    }
    for (int fd : peers_)
      ::close(fd);
  }

  // A node the fake can open; returns the surface's end.
  int AddNode(const std::string& node) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    std::lock_guard lock(world_->mutex);
    world_->endsToHandOut[node] = ends[0];
    peers_.push_back(ends[1]);
    return ends[1];
  }

  // Plugged in before Run() looks, or unannounced.
  int MakePresent(const std::string& node, const HidIdentity& identity) {
    const int peer = AddNode(node);
    std::lock_guard lock(world_->mutex);
    world_->present.push_back({node, identity});
    return peer;
  }

  int PlugIn(const std::string& node, const HidIdentity& identity) {
    const int peer = MakePresent(node, identity);
    Announce({Kind::kAdded, {node, identity}});
    return peer;
  }

  void AnnounceRemoval(const std::string& node) {
    {
      std::lock_guard lock(world_->mutex);
      auto& present = world_->present;
      present.erase(std::remove_if(present.begin(), present.end(),
                                   [&](const auto& device) { return device.node == node; }),
                    present.end());
    }
    Announce({Kind::kRemoved, {node, {}}});
  }

  void Announce(const HidDiscovery::Change& change) {
    std::lock_guard lock(world_->mutex);
    world_->changes.push_back(change);
    const char byte = 1;
    if (::write(world_->wakePipe[1], &byte, 1) != 1) std::abort();
  }

  void ClosePeer(int peer) {
    peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
    ::close(peer);
  }

  // Blocks until the HID thread has taken every change announced so far.
  bool AllChangesHandled(int count) {
    return WaitFor(
        [&] {
          std::lock_guard lock(world_->mutex);
          return world_->handledChanges == count;
        },
        kGenerous);
  }

  std::vector<std::string> Opened() {
    std::lock_guard lock(world_->mutex);
    return world_->opened;
  }

  void StartRun() {
    runDone_ = std::async(std::launch::async, [this] {
      runThread_ = std::this_thread::get_id();
      transport_.Run(kVendor, kProduct, events_);
    });
  }

  bool StopAndJoin() {
    transport_.Stop();
    return runDone_.wait_for(kGenerous) == std::future_status::ready;
  }

  bool AttachedCount(std::size_t count) {
    return WaitFor([&] { return events_.Attached().size() == count; }, kGenerous);
  }
  bool RemovedCount(int count) {
    return WaitFor([&] { return events_.Removed() == count; }, kGenerous);
  }

  std::shared_ptr<FakeWorld> world_ = std::make_shared<FakeWorld>();
  LinuxHidTransport transport_{std::make_unique<FakeDiscovery>(world_)};
  Recorder events_;
  std::future<void> runDone_;
  std::thread::id runThread_;
  std::vector<int> peers_;
};

TEST_F(LinuxHidTransportTest, AttachesAPresentSurfaceAndDeliversEachReportWhole) {
  const int peer = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));
  EXPECT_EQ(events_.Attached()[0], Identity("ORV-0001", "Orvane"));
  {
    std::lock_guard lock(world_->mutex);
    EXPECT_EQ(world_->startVendor, kVendor);
    EXPECT_EQ(world_->startProduct, kProduct);
  }

  // Sent back to back, so only the boundaries the node keeps can separate them.
  const std::vector<Bytes> sent = {Sequence(1, 0x90), Sequence(8, 0x10), Sequence(64, 0x40),
                                   Sequence(LinuxHidTransport::kMaxReportSize, 0x80)};
  for (const Bytes& report : sent)
    ASSERT_TRUE(Send(peer, report));
  ASSERT_TRUE(WaitFor([&] { return events_.Reports().size() == sent.size(); }, kGenerous));
  EXPECT_EQ(events_.Reports(), sent);
  EXPECT_EQ(events_.Threads(), std::set<std::thread::id>{runThread_});
}

TEST_F(LinuxHidTransportTest, WritePutsReportIdZeroBeforeTheBytesInOneReport) {
  const int peer = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));

  // Up to a report id and 65 bytes the report is put together on the stack, beyond on the heap.
  for (const Bytes& payload :
       {Bytes{}, Bytes{0x90, 0x3c, 0x7f}, Sequence(64, 1), Sequence(65, 1), Sequence(70, 1)}) {
    SCOPED_TRACE(payload.size());
    ASSERT_TRUE(transport_.Write(payload.data(), payload.size()));
    Bytes expected{0x00};
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(Receive(peer), expected);
  }
}

TEST_F(LinuxHidTransportTest, WriteIsRefusedWhileNoSurfaceIsOpen) {
  const Bytes payload{1, 2, 3};
  EXPECT_FALSE(transport_.Write(payload.data(), payload.size())) << "before Run()";

  StartRun();
  ASSERT_TRUE(WaitFor(
      [&] {
        std::lock_guard lock(world_->mutex);
        return world_->started;
      },
      kGenerous));
  EXPECT_FALSE(transport_.Write(payload.data(), payload.size())) << "nothing present";

  const int peer = PlugIn("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  ASSERT_TRUE(AttachedCount(1));
  EXPECT_TRUE(transport_.Write(payload.data(), payload.size()));
  ClosePeer(peer);
  ASSERT_TRUE(RemovedCount(1));
  EXPECT_FALSE(transport_.Write(payload.data(), payload.size())) << "after removal";
}

enum class Unplug { kHangUp, kRemoveEvent };

void PrintTo(Unplug cause, std::ostream* os) {
  *os << (cause == Unplug::kHangUp ? "hang-up" : "udev remove event");
}

class LinuxHidTransportRemovalTest : public LinuxHidTransportTest,
                                     public testing::WithParamInterface<Unplug> {};

TEST_P(LinuxHidTransportRemovalTest, ReportsRemovalOnceThenAttachesTheNextSurface) {
  const int first = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));

  int announced = 0;
  if (GetParam() == Unplug::kHangUp) {
    ClosePeer(first);
  } else {
    AnnounceRemoval("/dev/hidraw0");
    ++announced;
  }
  ASSERT_TRUE(RemovedCount(1));
  const Bytes payload{0xb0, 0x07, 0x64};
  EXPECT_FALSE(transport_.Write(payload.data(), payload.size()));
  if (GetParam() == Unplug::kRemoveEvent) {
    EXPECT_TRUE(SeesHangUp(first)) << "node not closed";
  }

  // udev's late word on the node already lost must not count as a second removal.
  AnnounceRemoval("/dev/hidraw0");
  const int second = PlugIn("/dev/hidraw1", Identity("ORV-0002", "Orvane"));
  announced += 2;
  ASSERT_TRUE(AttachedCount(2));
  ASSERT_TRUE(AllChangesHandled(announced));
  EXPECT_EQ(events_.Attached()[1], Identity("ORV-0002", "Orvane"));
  EXPECT_EQ(events_.Removed(), 1);

  ASSERT_TRUE(transport_.Write(payload.data(), payload.size()));
  EXPECT_EQ(Receive(second), (Bytes{0x00, 0xb0, 0x07, 0x64}));
}

INSTANTIATE_TEST_SUITE_P(Causes, LinuxHidTransportRemovalTest,
                         testing::Values(Unplug::kHangUp, Unplug::kRemoveEvent),
                         [](const auto& info) {
                           return info.param == Unplug::kHangUp ? "HangUp" : "RemoveEvent";
                         });

TEST_F(LinuxHidTransportTest, KeepsOneSurfaceOpenAndTakesTheWaitingOneAfterRemoval) {
  const int first = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));

  const int waiting = PlugIn("/dev/hidraw1", Identity("ORV-0002", "Orvane"));
  AnnounceRemoval("/dev/hidraw7");  // some other node
  ASSERT_TRUE(AllChangesHandled(2));
  EXPECT_EQ(events_.Attached().size(), 1u);
  EXPECT_EQ(events_.Removed(), 0);
  EXPECT_EQ(Opened(), std::vector<std::string>{"/dev/hidraw0"});
  const Bytes payload{0x42};
  ASSERT_TRUE(transport_.Write(payload.data(), payload.size()));
  EXPECT_EQ(Receive(first), (Bytes{0x00, 0x42}));

  // The lost surface is still listed, as right after a hang-up; it must not be reopened.
  ClosePeer(first);
  ASSERT_TRUE(AttachedCount(2));
  EXPECT_EQ(events_.Attached()[1], Identity("ORV-0002", "Orvane"));
  EXPECT_EQ(events_.Removed(), 1);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
  ASSERT_TRUE(transport_.Write(payload.data(), payload.size()));
  EXPECT_EQ(Receive(waiting), (Bytes{0x00, 0x42}));
}

TEST_F(LinuxHidTransportTest, OpensSurfacesWithoutIdentityStringsAndSaysSoPerNode) {
  {
    // Listed, but its node cannot be opened (no permission before the rule, say).
    std::lock_guard lock(world_->mutex);
    world_->present.push_back({"/dev/hidraw0", Identity("ORV-0001", "Orvane")});
  }
  MakePresent("/dev/hidraw1", Identity("", ""));
  testing::internal::CaptureStderr();
  StartRun();
  ASSERT_TRUE(AttachedCount(1));
  const std::string lines = testing::internal::GetCapturedStderr();
  EXPECT_EQ(events_.Attached()[0], Identity("", ""));
  EXPECT_EQ(Opened(), (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
  EXPECT_NE(lines.find("HID: cannot open /dev/hidraw0: "), std::string::npos) << lines;
  EXPECT_NE(lines.find("HID: opened /dev/hidraw1 (serial \"\", product \"\")"), std::string::npos)
      << lines;

  // Nor are they passed over when they arrive by hot-plug.
  ClosePeer(peers_.back());
  ASSERT_TRUE(RemovedCount(1));
  PlugIn("/dev/hidraw2", Identity("ORV-0002", ""));
  ASSERT_TRUE(AttachedCount(2));
  EXPECT_EQ(events_.Attached()[1], Identity("ORV-0002", ""));
}

TEST_F(LinuxHidTransportTest, AfterARemovalAWaitingSurfaceWithTheSameSerialIsOpened) {
  const int first = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));
  const int waiting = PlugIn("/dev/hidraw1", Identity("ORV-0001", "Orvane"));
  ASSERT_TRUE(AllChangesHandled(1));

  // The lost node is still listed and skipped; the other one with the same serial is not.
  ClosePeer(first);
  ASSERT_TRUE(AttachedCount(2));
  EXPECT_EQ(Opened(), (std::vector<std::string>{"/dev/hidraw0", "/dev/hidraw1"}));
  const Bytes payload{0x42};
  ASSERT_TRUE(transport_.Write(payload.data(), payload.size()));
  EXPECT_EQ(Receive(waiting), (Bytes{0x00, 0x42}));
}

TEST_F(LinuxHidTransportTest, EndOfFileWithoutHangUpIsARemovalWithOneLine) {
  const int peer = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));
  testing::internal::CaptureStderr();
  // The node reads end of file but polls without a hang-up; the loop once spun on it.
  ASSERT_EQ(::shutdown(peer, SHUT_WR), 0);
  ASSERT_TRUE(RemovedCount(1));
  const std::string lines = testing::internal::GetCapturedStderr();
  EXPECT_NE(lines.find("HID: /dev/hidraw0 reads end of file"), std::string::npos) << lines;
  // Back to sleep in poll(), and awake for the next surface.
  PlugIn("/dev/hidraw1", Identity("ORV-0002", "Orvane"));
  ASSERT_TRUE(AttachedCount(2));
  EXPECT_EQ(events_.Removed(), 1);
}

std::atomic<bool> failPoll{false};

int PollThatCanFail(pollfd* fds, nfds_t count, int timeout) {
  if (failPoll.load()) {
    errno = ENOMEM;
    return -1;
  }
  return ::poll(fds, count, timeout);
}

TEST_F(LinuxHidTransportTest, AFailedPollEndsTheLinkAsARemovalWithOneLine) {
  transport_.SetPollFunctionForTesting(&PollThatCanFail);
  const int peer = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));
  // The attach is told before the loop first polls the node, so that poll() may already fail,
  // end the link and close the node before the report below is sent: the send only wakes a loop
  // that is still waiting, and may itself fail.
  testing::internal::CaptureStderr();
  failPoll.store(true);
  Send(peer, {0x01});
  ASSERT_EQ(runDone_.wait_for(kGenerous), std::future_status::ready);
  const std::string lines = testing::internal::GetCapturedStderr();
  failPoll.store(false);
  EXPECT_EQ(events_.Removed(), 1);
  EXPECT_TRUE(SeesHangUp(peer));
  EXPECT_NE(lines.find("HID: poll failed: "), std::string::npos) << lines;
}

TEST_F(LinuxHidTransportTest, StopWhileBlockedReturnsAndClosesWithoutReportingRemoval) {
  const int peer = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));

  ASSERT_TRUE(StopAndJoin());
  transport_.Stop();  // again, harmlessly
  EXPECT_TRUE(SeesHangUp(peer));
  EXPECT_EQ(events_.Removed(), 0) << "shutting down is not an unplug";
  const Bytes payload{1};
  EXPECT_FALSE(transport_.Write(payload.data(), payload.size()));
  std::lock_guard lock(world_->mutex);
  EXPECT_TRUE(world_->finished);
}

TEST_F(LinuxHidTransportTest, StopBeforeRunMakesRunReturnAtOnce) {
  MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  transport_.Stop();
  transport_.Stop();
  StartRun();
  ASSERT_EQ(runDone_.wait_for(kGenerous), std::future_status::ready);
  EXPECT_TRUE(events_.Attached().empty());
  EXPECT_TRUE(Opened().empty());
}

TEST_F(LinuxHidTransportTest, WritesFromManyThreadsAcrossRemovalStayWholeReports) {
  const int first = MakePresent("/dev/hidraw0", Identity("ORV-0001", "Orvane"));
  StartRun();
  ASSERT_TRUE(AttachedCount(1));

  constexpr int kWriters = 4;
  std::atomic<bool> stopWriting{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      const Bytes payload(8, static_cast<std::uint8_t>(w + 1));
      while (!stopWriting.load())
        transport_.Write(payload.data(), payload.size());
    });
  }
  // Each write must arrive as one report: the id byte and eight copies of one writer's mark.
  auto isWhole = [](const Bytes& report) {
    return report.size() == 9 && report[0] == 0 && report[1] >= 1 && report[1] <= kWriters &&
           std::all_of(report.begin() + 1, report.end(), [&](auto b) { return b == report[1]; });
  };

  std::optional<Bytes> report = Receive(first);
  ASSERT_TRUE(report.has_value());
  EXPECT_TRUE(isWhole(*report));
  ClosePeer(first);
  ASSERT_TRUE(RemovedCount(1));
  const int second = PlugIn("/dev/hidraw1", Identity("ORV-0002", "Orvane"));
  ASSERT_TRUE(AttachedCount(2));
  for (int i = 0; i < 32; ++i) {
    report = Receive(second);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(isWhole(*report));
  }
  stopWriting.store(true);
  for (std::thread& writer : writers)
    writer.join();
  EXPECT_EQ(events_.Removed(), 1);
}

struct IdCase {
  const char* text;
  std::optional<int> id;
};

TEST(UdevHidDiscovery, ParsesUsbIdsAsSysfsWritesThem) {
  const IdCase cases[] = {
      {"04d8", 0x04d8},        {"e9e6", 0xe9e6},
      {"F98D", 0xf98d},        {"0", 0},
      {"ffff", 0xffff},        {"", std::nullopt},
      {"104d8", std::nullopt}, {"0x4d8", std::nullopt},
      {"-4d8", std::nullopt},  {"04d8 ", std::nullopt},
      {"04g8", std::nullopt},  {" 4d8", std::nullopt},
  };
  for (const IdCase& c : cases) {
    EXPECT_EQ(UdevHidDiscovery::ParseUsbId(c.text), c.id) << '"' << c.text << '"';
  }
}

struct MatchCase {
  UdevHidDiscovery::UsbAttributes attributes;
  std::optional<HidIdentity> identity;
};

TEST(UdevHidDiscovery, MatchesOnBothIdsAndTakesSerialAndProductAsIdentity) {
  const MatchCase cases[] = {
      {{"04d8", "e9e6", "ORV-0001", "Orvane"}, Identity("ORV-0001", "Orvane")},
      {{"04D8", "E9E6", "ORV-0001", "Orvane"}, Identity("ORV-0001", "Orvane")},
      // Missing strings leave the identity strings empty; the surface is still a match.
      {{"04d8", "e9e6", nullptr, "Orvane"}, Identity("", "Orvane")},
      {{"04d8", "e9e6", "ORV-0001", nullptr}, Identity("ORV-0001", "")},
      {{"04d8", "f98d", "PLX-0001", "Pellix"}, std::nullopt},
      {{"04d9", "e9e6", "ORV-0001", "Orvane"}, std::nullopt},
      {{nullptr, "e9e6", "ORV-0001", "Orvane"}, std::nullopt},
      {{"04d8", nullptr, "ORV-0001", "Orvane"}, std::nullopt},
      {{"04d8", "e9e6x", "ORV-0001", "Orvane"}, std::nullopt},
  };
  for (const MatchCase& c : cases) {
    const UdevHidDiscovery::UsbAttributes& a = c.attributes;
    SCOPED_TRACE(testing::Message() << (a.idVendor ? a.idVendor : "null") << ':'
                                    << (a.idProduct ? a.idProduct : "null"));
    EXPECT_EQ(UdevHidDiscovery::Match(a, kVendor, kProduct), c.identity);
  }
}

TEST(UdevHidDiscovery, ChangeAndBindCountAsAdditions) {
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("add"), Kind::kAdded);
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("change"), Kind::kAdded);
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("bind"), Kind::kAdded);
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("remove"), Kind::kRemoved);
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("unbind"), Kind::kNone);
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("move"), Kind::kNone);
  EXPECT_EQ(UdevHidDiscovery::KindOfAction("online"), Kind::kNone);
}

// udevadm trigger after the rule is installed: a surface whose open failed is tried again, and
// an open one is not disturbed.
TEST_F(LinuxHidTransportTest, AChangeOfAMatchingNodeIsTriedAgainWhenNothingIsOpen) {
  {
    std::lock_guard lock(world_->mutex);
    world_->present.push_back({"/dev/hidraw0", Identity("ORV-0001", "Orvane")});
  }
  StartRun();
  ASSERT_TRUE(WaitFor([&] { return Opened().size() == 1; }, kGenerous));
  EXPECT_TRUE(events_.Attached().empty());
  AddNode("/dev/hidraw0");  // the rule now grants access
  Announce(
      {UdevHidDiscovery::KindOfAction("change"), {"/dev/hidraw0", Identity("ORV-0001", "Orvane")}});
  ASSERT_TRUE(AttachedCount(1));
  Announce(
      {UdevHidDiscovery::KindOfAction("change"), {"/dev/hidraw0", Identity("ORV-0001", "Orvane")}});
  ASSERT_TRUE(AllChangesHandled(2));
  EXPECT_EQ(events_.Attached().size(), 1u);
  EXPECT_EQ(Opened().size(), 2u);
}

TEST(UdevHidDiscovery, StartsWatchesAndFinishesCleanly) {
  // Vendor id 0 belongs to no USB device, so the result does not depend on the machine.
  UdevHidDiscovery discovery;
  discovery.Start(0, 0);
  EXPECT_TRUE(discovery.Present().empty());
  EXPECT_EQ(discovery.HandleMonitorEvent().kind, Kind::kNone) << "must not block";
  discovery.Finish();
  EXPECT_EQ(discovery.MonitorFd(), -1);
  EXPECT_TRUE(discovery.Present().empty());
}

}  // namespace
