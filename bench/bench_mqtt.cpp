// MQTT::Publish to the payload arriving at a subscribing client on the same broker (a mosquitto
// of the benchmark's own on loopback), beside a bare libmosquitto publisher doing the same in
// the same run. One publication in flight at a time; prints median and 99th percentile and the
// ratios.
//
// Usage: bench_mqtt [--count=N]; Google Benchmark's flags are accepted and ignored.

#include "LatencyFigures.h"
#include "MQTT.h"
#include "MosquittoBroker.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <mosquitto.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

namespace {

constexpr int kWarmUp = 200;
constexpr char kTopic[] = "bench/value";

struct Arrivals {
  std::atomic<int> count{0};
  std::atomic<std::int64_t> at{0};
};

// A libmosquitto client on the library's own thread; connected when the constructor returns
// true from Connected().
class BareClient {
 public:
  BareClient(std::uint16_t port, Arrivals* arrivals) {
    mosq_ = mosquitto_new(nullptr, true, arrivals);
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    if (arrivals != nullptr) {
      mosquitto_message_callback_set(mosq_, [](mosquitto*, void* data, const mosquitto_message*) {
        auto* a = static_cast<Arrivals*>(data);
        a->at.store(LatencyFigures::NowNs(), std::memory_order_release);
        a->count.fetch_add(1, std::memory_order_release);
      });
      mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void*, int rc) {
        if (rc == 0) mosquitto_subscribe(m, nullptr, kTopic, 0);
      });
    }
    connected_ = mosquitto_connect(mosq_, "127.0.0.1", port, 60) == MOSQ_ERR_SUCCESS &&
                 mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
  }
  ~BareClient() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
  }
  bool Connected() const { return connected_; }
  void Publish(const char* payload) {
    mosquitto_publish(mosq_, nullptr, kTopic, static_cast<int>(std::strlen(payload)), payload, 0,
                      true);
  }

 private:
  mosquitto* mosq_ = nullptr;
  bool connected_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int count = 5000;
  if (!LatencyFigures::ParseCount(argc, argv, "bench_mqtt", count)) return 2;
  QCoreApplication app(argc, argv);
  mosquitto_lib_init();
  MosquittoBroker broker;
  if (!broker.Start()) {
    std::fprintf(stderr, "bench_mqtt: the broker did not start\n");
    return 1;
  }
  Arrivals arrivals;
  BareClient subscriber(broker.Port(), &arrivals);
  // The subscription is in place once a first publication comes back.
  BareClient probe(broker.Port(), nullptr);
  QElapsedTimer waited;
  waited.start();
  while (arrivals.count.load() == 0 && waited.elapsed() < 5000) {
    probe.Publish("probe");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!subscriber.Connected() || !probe.Connected() || arrivals.count.load() == 0) {
    std::fprintf(stderr, "bench_mqtt: the subscriber did not get ready\n");
    return 1;
  }

  LatencyFigures ours;
  {
    MQTT mqtt;
    MQTT::IP = QStringLiteral("127.0.0.1");
    MQTT::Port = broker.Port();
    std::optional<bool> started;
    mqtt.StartMQTT([&](bool connected) { started = connected; });
    waited.restart();
    while (!started && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (started != true) {
      std::fprintf(stderr, "bench_mqtt: MQTT::StartMQTT did not connect\n");
      return 1;
    }
    const QString topic = QString::fromLatin1(kTopic);
    const QString value = QStringLiteral("0.5");
    const auto publish = [&] {
      mqtt.Publish(topic, value);
      return true;
    };
    if (!ours.MeasureRoundTrips(kWarmUp, count, publish, arrivals.count, arrivals.at)) {
      std::fprintf(stderr, "bench_mqtt: a publication did not arrive\n");
      return 1;
    }
  }
  LatencyFigures bare;
  const auto publish = [&] {
    probe.Publish("0.5");
    return true;
  };
  if (!bare.MeasureRoundTrips(kWarmUp, count, publish, arrivals.count, arrivals.at)) {
    std::fprintf(stderr, "bench_mqtt: a bare publication did not arrive\n");
    return 1;
  }
  std::printf("MQTT publish (QoS 0, retained) to the payload at a subscribing client\n");
  LatencyFigures::PrintComparison("ours, MQTT::Publish", ours, "bare libmosquitto publisher", bare);
  return 0;
}
