/*
 * Each helper fills a zeroed SDL_Event and hands it to push(), so fields it does not set stay 0.
 * The events wait in SDL's queue until the input under test polls.
 */
#pragma once

// SDL events pushed into the queue the window's input reads, for the tests of
// that input.

#include <SDL.h>
#include <gtest/gtest.h>

namespace platformtest::sdl {

// A failed assertion returns from this function only; the calling test is marked as failed but
// runs on.
inline void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

inline void mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

inline void mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

inline void wheel(float steps, int x, int y, bool flipped = false, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = which;
    event.wheel.preciseY = steps;
    // The whole-number field loses fractions: 0.5 steps gives y 0, and only preciseY still holds
    // the 0.5.
    event.wheel.y = static_cast<Sint32>(steps);
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    push(event);
}

inline void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    push(event);
}

inline void text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Text longer than the event's fixed buffer is cut to fit.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    push(event);
}

}  // namespace platformtest::sdl
