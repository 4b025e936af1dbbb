// One client's Snakes snapshots in the steady state of a room: what they cost
// on the wire and what they cost the server to encode. The room is synthetic
// but shaped like play: heads moving 4 to 8 units a step with turns that
// change now and then and boosts, bodies of 20 to 200 segments spaced by
// about their radius, pellets scattered, eaten and dropped, and the client's
// view following one snake across them. Snapshots go every other step (30 a
// second) and the client's acknowledgement comes back a few snapshots later.
//
// BM_SnapshotBytes/SNAKES/LAG: "bytes_per_snapshot" as encoded,
// "down_bytes_per_s" as the transport counts them at 30 snapshots a second
// (each packet with the transport's own header, kTransportHeaderBytes),
// "snakes_in_view" and "pellets_in_view" averaged.
// BM_SnapshotEncode/SNAKES: the CPU time of one encode of one client's view.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "snakes/online/SnakesSnapshotDecoder.h"
#include "snakes/online/SnakesSnapshotEncoder.h"

namespace {

using online::PelletView;
using online::SnakesClientView;
using online::SnakeView;

/// The transport's header of an unreliable packet (peer, command, sequence, length).
constexpr double kTransportHeaderBytes = 10.0;
constexpr int kWarmUpSteps = 600;
constexpr int kMeasuredSteps = 3600;

class Room {
public:
    /// `snakes` wander in a square of `box` units around the world's middle.
    Room(int snakes, float box, int pellets) : m_box(box) {
        for (int i = 0; i < snakes; ++i) addSnake();
        for (int i = 0; i < pellets; ++i) addPellet();
    }

    void step() {
        ++m_step;
        for (Snake& snake : m_snakes) move(snake);
        // Pellets are eaten and dropped at about the rate a busy room has.
        if (next(3) == 0) {
            m_pellets.erase(
                std::next(m_pellets.begin(), static_cast<std::ptrdiff_t>(next(m_pellets.size()))));
            addPellet();
        }
    }

    [[nodiscard]] SnakesClientView view(eng::Size2 size) const {
        SnakesClientView view;
        view.step = m_step;
        view.followedId = m_snakes.front().view.id;
        view.appliedInput = m_step;
        const eng::Point2 centre = m_snakes.front().view.headPath.back();
        view.area = eng::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
        for (const Snake& snake : m_snakes) {
            for (const eng::Point2 segment : snake.view.body) {
                if (view.area.containsPoint(segment)) {
                    view.snakes.push_back(&snake.view);
                    break;
                }
            }
        }
        for (const auto& [id, pellet] : m_pellets) {
            if (view.area.containsPoint(pellet.position)) view.pellets.push_back(pellet);
        }
        return view;
    }

private:
    struct Snake {
        SnakeView view;
        float heading = 0.0f;
        float turn = 0.0f;
        float speed = 5.0f;
        float spacing = 12.0f;
        std::deque<eng::Point2> trail;
    };

    std::size_t next(std::size_t bound) {
        m_random = m_random * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((m_random >> 33) % bound);
    }
    float within(float low, float high) {
        return low + (high - low) * static_cast<float>(next(10000)) / 10000.0f;
    }
    [[nodiscard]] eng::Point2 middle() const { return {2250.0f, 3000.0f}; }

    void addSnake() {
        Snake snake;
        snake.view.id = static_cast<std::uint32_t>(m_snakes.size() + 1);
        snake.view.name = "Snake " + std::to_string(snake.view.id);
        snake.view.skinKey = "skin003";
        snake.view.color = eng::RGB8(200, 40, 90);
        snake.view.segmentCount = static_cast<std::uint16_t>(20 + next(181));
        snake.view.mass = 10.0 * snake.view.segmentCount;
        snake.view.radius = static_cast<float>(snake.view.mass / 200.0 + 15.0);
        snake.spacing = snake.view.radius;
        snake.speed = within(4.0f, 6.0f);
        snake.heading = within(0.0f, 6.283f);
        const eng::Point2 start = middle() + eng::Point2(within(-m_box, m_box), within(-m_box, m_box)) * 0.5f;
        const eng::Point2 back(-std::cos(snake.heading), -std::sin(snake.heading));
        for (float d = snake.spacing * static_cast<float>(snake.view.segmentCount + 1); d > 0.0f;
             d -= snake.speed)
            snake.trail.push_back(start + back * d);
        snake.trail.push_back(start);
        rebuild(snake);
        m_snakes.push_back(std::move(snake));
    }

    void addPellet() {
        PelletView pellet;
        pellet.id = m_nextPellet++;
        pellet.position = middle() + eng::Point2(within(-m_box, m_box), within(-m_box, m_box)) * 0.6f;
        pellet.color = eng::RGB8(static_cast<std::uint8_t>(next(256)), 200, 60);
        pellet.kind = 1;
        pellet.scale = within(0.6f, 1.4f);
        m_pellets.emplace(pellet.id, pellet);
    }

    void move(Snake& snake) {
        const eng::Point2 head = snake.trail.back();
        const eng::Point2 home = middle() - head;
        if (std::fabs(home.x) > m_box / 2 || std::fabs(home.y) > m_box / 2) {
            // Back towards the middle, as a snake avoids the crowd's edge.
            const float wanted = std::atan2(home.y, home.x);
            const float gap = std::remainder(wanted - snake.heading, 6.283185f);
            snake.turn = gap > 0 ? 0.06f : -0.06f;
        } else if (next(45) == 0) {
            snake.turn = within(-0.08f, 0.08f);
        }
        if (next(150) == 0) snake.view.boosting = !snake.view.boosting;
        if (next(20) == 0) {
            snake.view.mass += 7.0;
            snake.view.radius = static_cast<float>(snake.view.mass / 200.0 + 15.0);
        }
        snake.heading += snake.turn;
        const float speed = snake.view.boosting ? snake.speed * 1.4f : snake.speed;
        snake.trail.push_back(head + eng::Point2(std::cos(snake.heading), std::sin(snake.heading)) * speed);
        rebuild(snake);
    }

    void rebuild(Snake& snake) const {
        SnakeView& view = snake.view;
        view.step = m_step;
        view.headPath.push_back(snake.trail.back());
        if (view.headPath.size() > online::kHeadPathSteps) view.headPath.erase(view.headPath.begin());
        view.body.clear();
        view.body.push_back(snake.trail.back());
        float wanted = snake.spacing;
        float walked = 0.0f;
        for (std::size_t i = snake.trail.size() - 1; i > 0 && view.body.size() < view.segmentCount; --i) {
            const eng::Point2 a = snake.trail[i];
            const eng::Point2 b = snake.trail[i - 1];
            const float length = std::hypot(b.x - a.x, b.y - a.y);
            while (walked + length >= wanted && view.body.size() < view.segmentCount) {
                view.body.push_back(a + (b - a) * ((wanted - walked) / length));
                wanted += snake.spacing;
            }
            walked += length;
        }
        while (snake.trail.size() > 2u * view.segmentCount + 64u) snake.trail.pop_front();
    }

    float m_box;
    std::vector<Snake> m_snakes;
    std::map<std::uint32_t, PelletView> m_pellets;
    std::uint32_t m_step = 1;
    std::uint32_t m_nextPellet = 1;
    std::uint64_t m_random = 12345;
};

/// The visible area at zoom 1 and the margin sent around it.
const eng::Size2 kArea(1900.0f, 1300.0f);

/// A client's exchange: encode, deliver, acknowledge `lag` snapshots later.
class Exchange {
public:
    explicit Exchange(int lag) : m_lag(static_cast<std::size_t>(lag)) {}

    std::size_t snapshot(const SnakesClientView& view, std::size_t& packets) {
        std::size_t bytes = 0;
        const auto sent = m_encoder.encode(view);
        for (const auto& packet : sent) {
            bytes += packet.size();
            std::string error;
            if (!m_decoder.apply(packet, error)) std::abort();
        }
        packets = sent.size();
        m_acks.push_back(m_decoder.state().sequence);
        if (m_acks.size() > m_lag) {
            m_encoder.acknowledge(m_acks.front());
            m_acks.pop_front();
        }
        return bytes;
    }

    online::SnakesSnapshotEncoder& encoder() { return m_encoder; }

private:
    std::size_t m_lag;
    online::SnakesSnapshotEncoder m_encoder;
    online::SnakesSnapshotDecoder m_decoder;
    std::deque<std::uint32_t> m_acks;
};

void BM_SnapshotBytes(benchmark::State& state) {
    const int snakes = static_cast<int>(state.range(0));
    const int lag = static_cast<int>(state.range(1));
    double bytes = 0;
    double packets = 0;
    double snapshots = 0;
    double snakesInView = 0;
    double pelletsInView = 0;
    for (auto _ : state) {
        Room room(snakes, 3000.0f, 1800);
        Exchange exchange(lag);
        for (int step = 0; step < kWarmUpSteps + kMeasuredSteps; ++step) {
            room.step();
            if (step % 2 != 0) continue;
            const SnakesClientView view = room.view(kArea);
            std::size_t sentPackets = 0;
            const std::size_t sent = exchange.snapshot(view, sentPackets);
            if (step < kWarmUpSteps) continue;
            bytes += static_cast<double>(sent);
            packets += static_cast<double>(sentPackets);
            snapshots += 1;
            snakesInView += static_cast<double>(view.snakes.size());
            pelletsInView += static_cast<double>(view.pellets.size());
        }
    }
    state.counters["bytes_per_snapshot"] = bytes / snapshots;
    state.counters["down_bytes_per_s"] = (bytes + packets * kTransportHeaderBytes) / snapshots * 30.0;
    state.counters["snakes_in_view"] = snakesInView / snapshots;
    state.counters["pellets_in_view"] = pelletsInView / snapshots;
}
// 30 people's room with the usual crowd in view; the acknowledgement back
// after 1 snapshot (a local network), 3 (about 100 ms) and 6 (200 ms).
BENCHMARK(BM_SnapshotBytes)
    ->Args({30, 1})
    ->Args({30, 3})
    ->Args({30, 6})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SnapshotEncode(benchmark::State& state) {
    const int snakes = static_cast<int>(state.range(0));
    // A tight crowd: every snake of the room in the client's view.
    Room room(snakes, 1200.0f, 600);
    Exchange exchange(3);
    for (int step = 0; step < kWarmUpSteps; ++step) {
        room.step();
        std::size_t packets = 0;
        if (step % 2 == 0) exchange.snapshot(room.view(kArea), packets);
    }
    std::deque<std::uint32_t> acks;
    double inView = 0;
    double views = 0;
    for (auto _ : state) {
        state.PauseTiming();
        room.step();
        room.step();
        const SnakesClientView view = room.view(kArea);
        inView += static_cast<double>(view.snakes.size());
        views += 1;
        state.ResumeTiming();
        const auto packets = exchange.encoder().encode(view);
        benchmark::DoNotOptimize(packets.data());
        state.PauseTiming();
        acks.push_back(exchange.encoder().lastSequence());
        if (acks.size() > 3) {
            exchange.encoder().acknowledge(acks.front());
            acks.pop_front();
        }
        state.ResumeTiming();
    }
    state.counters["snakes_in_view"] = inView / views;
}
BENCHMARK(BM_SnapshotEncode)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
