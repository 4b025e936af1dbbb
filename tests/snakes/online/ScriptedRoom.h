#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "snakes/online/SnakesView.h"

/// A room of snakes that steer on their own (steady turns that change now and
/// then, boosts), bodies following their heads at a spacing, and pellets
/// scattered, eaten and dropped, with a client's view that follows one snake.
/// It keeps every head position and every body by step, so that a test can
/// tell what the client should have rebuilt for any snapshot.
class ScriptedRoom {
public:
    struct Snake {
        online::SnakeView view;
        float heading = 0.0f;
        float turn = 0.0f;
        float speed = 5.0f;
        float spacing = 12.0f;
        /// The head's trail, newest last, long enough for the body.
        std::deque<eng::Point2> trail;
    };
    /// A snake's heads and bodies by step, kept after it left the room.
    struct History {
        std::map<std::uint32_t, eng::Point2> heads;
        std::map<std::uint32_t, std::vector<eng::Point2>> bodies;
    };

    explicit ScriptedRoom(int snakes, int pellets, std::uint32_t seed = 7) : m_random(seed) {
        for (int i = 0; i < snakes; ++i) addSnake();
        for (int i = 0; i < pellets; ++i) addPellet();
    }

    /// One step of the world: every snake moves, a few pellets go and come.
    void step() {
        ++m_step;
        for (auto& [id, snake] : m_snakes) moveSnake(snake);
        if (!m_pellets.empty() && next(4) == 0)
            m_pellets.erase(
                std::next(m_pellets.begin(), static_cast<std::ptrdiff_t>(next(m_pellets.size()))));
        if (next(4) == 0) addPellet();
    }

    /// A snake at (x, y) (somewhere in the middle for -1) of `segments`
    /// segments (20 to 200 for 0).
    void addSnake(float x = -1.0f, float y = -1.0f, std::uint16_t segments = 0) {
        Snake snake;
        snake.view.id = m_nextSnake++;
        snake.view.name = "Snake " + std::to_string(snake.view.id);
        snake.view.skinKey = "skin00" + std::to_string(snake.view.id % 7);
        snake.view.color = eng::RGB8(static_cast<std::uint8_t>(next(256)), 90, 200);
        snake.view.person = snake.view.id % 3 == 0;
        snake.view.segmentCount = segments != 0 ? segments : static_cast<std::uint16_t>(20 + next(180));
        snake.view.mass = 10.0 * snake.view.segmentCount + 0.3;
        snake.view.radius = static_cast<float>(snake.view.mass / 200.0 + 15.0);
        snake.spacing = snake.view.radius * 0.8f;
        snake.heading = static_cast<float>(next(628)) / 100.0f;
        snake.speed = 4.0f + static_cast<float>(next(5));
        const eng::Point2 start(x >= 0 ? x : 1500.0f + static_cast<float>(next(1500)),
                                y >= 0 ? y : 2000.0f + static_cast<float>(next(2000)));
        // A straight trail behind the head, as if it came from there.
        const eng::Point2 back(-std::cos(snake.heading), -std::sin(snake.heading));
        const float length = snake.spacing * static_cast<float>(snake.view.segmentCount + 1);
        for (float d = length; d > 0.0f; d -= snake.speed) snake.trail.push_back(start + back * d);
        snake.trail.push_back(start);
        snake.view.step = m_step;
        rebuild(snake);
        m_snakes.emplace(snake.view.id, std::move(snake));
    }
    void removeSnake(std::uint32_t id) { m_snakes.erase(id); }

    void addPellet() {
        online::PelletView pellet;
        pellet.id = m_nextPellet++;
        pellet.position = {1000.0f + static_cast<float>(next(25000)) / 10.0f,
                           1500.0f + static_cast<float>(next(30000)) / 10.0f};
        pellet.color =
            eng::RGB8(static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(next(256)), 40);
        pellet.kind = static_cast<std::uint8_t>(1 + next(3));
        pellet.scale = 0.5f + static_cast<float>(next(100)) / 100.0f;
        m_pellets.emplace(pellet.id, pellet);
    }

    /// What the client following `followed` sees: its head's surroundings.
    [[nodiscard]] online::SnakesClientView viewOf(std::uint32_t followed, eng::Size2 size) const {
        online::SnakesClientView view;
        view.step = m_step;
        view.followedId = followed;
        view.appliedInput = m_step * 2;
        const eng::Point2 centre = m_snakes.at(followed).view.headPath.back();
        view.area = eng::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
        for (const auto& [id, snake] : m_snakes) {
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

    [[nodiscard]] const Snake& snake(std::uint32_t id) const { return m_snakes.at(id); }
    [[nodiscard]] Snake& snake(std::uint32_t id) { return m_snakes.at(id); }
    [[nodiscard]] const History& history(std::uint32_t id) const { return m_history.at(id); }
    [[nodiscard]] bool hasSnake(std::uint32_t id) const { return m_snakes.count(id) != 0; }
    [[nodiscard]] std::uint32_t stepNow() const { return m_step; }

private:
    std::size_t next(std::size_t bound) {
        m_random = m_random * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((m_random >> 33) % bound);
    }

    void moveSnake(Snake& snake) {
        if (next(40) == 0) snake.turn = (static_cast<float>(next(200)) - 100.0f) / 1000.0f;
        if (next(120) == 0) snake.view.boosting = !snake.view.boosting;
        if (next(10) == 0) {
            snake.view.mass += 7.0;
            snake.view.radius = static_cast<float>(snake.view.mass / 200.0 + 15.0);
            if (next(3) == 0) ++snake.view.segmentCount;
        }
        snake.heading += snake.turn;
        const float speed = snake.view.boosting ? snake.speed * 1.6f : snake.speed;
        snake.trail.push_back(snake.trail.back() +
                              eng::Point2(std::cos(snake.heading), std::sin(snake.heading)) * speed);
        snake.view.step = m_step;
        rebuild(snake);
    }

    /// The head path's last steps and the body laid along the trail.
    void rebuild(Snake& snake) {
        online::SnakeView& view = snake.view;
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
                const float t = (wanted - walked) / length;
                view.body.push_back(a + (b - a) * t);
                wanted += snake.spacing;
            }
            walked += length;
        }
        while (snake.trail.size() > 4u * view.segmentCount + 64u) snake.trail.pop_front();
        History& history = m_history[view.id];
        history.heads[m_step] = view.headPath.back();
        history.bodies[m_step] = view.body;
        while (history.bodies.begin()->first + kHistorySteps < m_step)
            history.bodies.erase(history.bodies.begin());
    }

    static constexpr std::uint32_t kHistorySteps = 1000;

    std::map<std::uint32_t, Snake> m_snakes;
    std::map<std::uint32_t, History> m_history;
    std::map<std::uint32_t, online::PelletView> m_pellets;
    std::uint32_t m_step = 1;
    std::uint32_t m_nextSnake = 1;
    std::uint32_t m_nextPellet = 1;
    std::uint64_t m_random;
};
