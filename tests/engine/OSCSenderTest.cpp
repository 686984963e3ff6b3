// Sending to host names: the lookup runs off the sending thread, a failure is not tried again
// at every send, and a name with addresses of both families reaches a peer on IPv4.

#include "FakeClock.h"
#include "OSC.h"
#include "OSCSender.h"
#include "OscBytes.h"
#include "SystemHostResolver.h"
#include "UdpPeer.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace OscBytes;
using namespace Qt::StringLiterals;

// Answers what it is told; each lookup waits until the test lets answers go (bounded, so that
// a sender that waited for its lookup would show as a slow failure, not a hang).
class ScriptedResolver final : public HostResolver {
 public:
  std::vector<Address> Lookup(const QByteArray&, int) override {
    std::unique_lock lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
    answered_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    ++returned_;
    return answer_;
  }

  void Answer(std::vector<Address> answer) {
    {
      std::lock_guard lock(mutex_);
      answer_ = std::move(answer);
      open_ = true;
    }
    answered_.notify_all();
  }
  // Lookups from now on wait again.
  void Hold() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  int Calls() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
  }
  int Returned() const {
    std::lock_guard lock(mutex_);
    return returned_;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool open_ = false;
  std::vector<Address> answer_;
  std::vector<std::thread::id> threads_;
  int returned_ = 0;
};

HostResolver::Address Numeric(const char* text) {
  return SystemHostResolver::Numeric(text, SOCK_DGRAM).at(0);
}

const OSCMessage kPing(u"/ping"_s, {});

TEST(OSCSender, ANameIsLookedUpOffTheSendingThreadAndAFailureIsTriedAgainOnlyAfterTheDelay) {
  FakeClock clock;
  ScopedClock scoped(clock);
  const auto resolver = std::make_shared<ScriptedResolver>();
  OSCSender sender(resolver);
  QString error;
  ASSERT_TRUE(sender.Start(&error)) << error.toStdString();
  UdpPeer peer;

  EXPECT_FALSE(sender.Send(kPing, u"mixer.test"_s, peer.Port()));
  EXPECT_EQ(resolver->Returned(), 0) << "the send did not wait for the lookup";
  ASSERT_TRUE(WaitFor([&] { return resolver->Calls() == 1; }));
  EXPECT_NE(resolver->Threads().front(), std::this_thread::get_id());
  EXPECT_FALSE(sender.Send(kPing, u"mixer.test"_s, peer.Port())) << "dropped while looking up";
  EXPECT_EQ(resolver->Calls(), 1) << "one lookup at a time";

  resolver->Answer({});
  ASSERT_TRUE(WaitFor([&] { return !sender.IsLookingUp(); }));
  for (int second = 0; second < 5; ++second) {
    EXPECT_FALSE(sender.Send(kPing, u"mixer.test"_s, peer.Port()));
    clock.Advance(std::chrono::milliseconds(999));
  }
  EXPECT_EQ(resolver->Calls(), 1) << "the failure holds for the delay";

  resolver->Hold();
  clock.Advance(std::chrono::milliseconds(5));
  EXPECT_FALSE(sender.Send(kPing, u"mixer.test"_s, peer.Port()));
  ASSERT_TRUE(WaitFor([&] { return resolver->Calls() == 2; }));
  EXPECT_NE(resolver->Threads().back(), std::this_thread::get_id());
  resolver->Answer({Numeric("127.0.0.1")});
  ASSERT_TRUE(WaitFor([&] { return !sender.IsLookingUp(); }));
  EXPECT_TRUE(sender.Send(kPing, u"mixer.test"_s, peer.Port()));
  EXPECT_EQ(peer.Receive(), Message("/ping", ""));
  EXPECT_TRUE(sender.Send(kPing, u"mixer.test"_s, peer.Port()));
  EXPECT_EQ(resolver->Calls(), 2) << "an answer is kept";
}

TEST(OSCSender, NumericAddressesNeedNoLookupAndANameOfBothFamiliesGoesOverIPv4) {
  const auto resolver = std::make_shared<ScriptedResolver>();
  resolver->Answer({Numeric("::1"), Numeric("127.0.0.1")});
  OSCSender sender(resolver);
  QString error;
  ASSERT_TRUE(sender.Start(&error)) << error.toStdString();
  UdpPeer v4;
  UdpPeer v6(true);
  ASSERT_TRUE(v6.IsBound());

  EXPECT_TRUE(sender.Send(kPing, u"127.0.0.1"_s, v4.Port()));
  EXPECT_EQ(v4.Receive(), Message("/ping", ""));
  EXPECT_TRUE(sender.Send(kPing, u"::1"_s, v6.Port()));
  EXPECT_EQ(v6.Receive(), Message("/ping", ""));
  EXPECT_EQ(resolver->Calls(), 0);

  ASSERT_TRUE(WaitFor([&] { return sender.Send(kPing, u"both.test"_s, v4.Port()); }));
  EXPECT_EQ(v4.Receive(), Message("/ping", ""));

  const auto sixOnly = std::make_shared<ScriptedResolver>();
  sixOnly->Answer({Numeric("::1")});
  OSCSender sixSender(sixOnly);
  ASSERT_TRUE(sixSender.Start(&error));
  ASSERT_TRUE(WaitFor([&] { return sixSender.Send(kPing, u"six.test"_s, v6.Port()); }));
  EXPECT_EQ(v6.Receive(), Message("/ping", ""));
}

// A preset's host name is looked up when the sender starts, at the start and at a switch to
// another name: once the answer is in, the first message goes out. One sent before the answer
// is dropped, not kept for later.
TEST(OSCSender, StartingLooksTheHostUpBeforeAnyMessage) {
  const auto resolver = std::make_shared<ScriptedResolver>();
  OSC osc;
  osc.Sender = std::make_unique<OSCSender>(resolver);
  QString error;
  ASSERT_TRUE(osc.Sender->Start(&error)) << error.toStdString();
  OSC::SetRunning(true);
  UdpPeer peer;

  for (const QString& host : {u"mixer.test"_s, u"desk.test"_s}) {
    SCOPED_TRACE(host.toStdString());
    const int calls = resolver->Calls();
    resolver->Hold();
    ASSERT_TRUE(osc.StartSender(peer.Port(), host));
    ASSERT_TRUE(WaitFor([&] { return resolver->Calls() == calls + 1; }));
    EXPECT_NE(resolver->Threads().back(), std::this_thread::get_id());
    osc.SendAddress(u"/early"_s);
    resolver->Answer({Numeric("127.0.0.1")});
    ASSERT_TRUE(WaitFor([&] { return !osc.Sender->IsLookingUp(); }));
    osc.SendAddress(u"/first"_s);
    EXPECT_EQ(peer.Receive(), Message("/first", ""));
    EXPECT_EQ(resolver->Calls(), calls + 1);
  }
  OSC::ClearRunning();
  DrainEvents();
}

// With the system's resolver, as a user's preset names it.
TEST(OSCSender, LocalhostReachesAPeerListeningOnIPv4Only) {
  const auto addresses = SystemHostResolver::Instance()->Lookup("localhost", SOCK_DGRAM);
  bool v4 = false;
  bool v6 = false;
  for (const auto& a : addresses) {
    v4 = v4 || a.Family() == AF_INET;
    v6 = v6 || a.Family() == AF_INET6;
  }
  if (!v4 || !v6) GTEST_SKIP() << "localhost maps to one address family only on this machine";

  UdpPeer peer;
  OSC osc;
  ASSERT_TRUE(osc.StartSender(peer.Port(), u"localhost"_s));
  OSC::SetRunning(true);
  std::optional<QByteArray> received;
  EXPECT_TRUE(WaitFor([&] {
    osc.SendAddress(u"/local"_s);
    received = peer.Receive(20);
    return received.has_value();
  }));
  EXPECT_EQ(received, Message("/local", ""));
  OSC::ClearRunning();
  DrainEvents();
}

}  // namespace
