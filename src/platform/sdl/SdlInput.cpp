#include "platform/sdl/SdlInput.hpp"

#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlCanvas.hpp"
#include "platform/sdl/SdlClock.hpp"
#include "platform/sdl/SdlSystem.hpp"
#include "platform/sdl/SdlWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tgp {

namespace {

// How far one notch of a mouse wheel scrolls, in content units.
constexpr float kWheelStepUnits = 40;

int toPixels(float units) {
    return static_cast<int>(std::lround(units));
}

} // namespace

SdlInput::SdlInput(SdlWindow& window, SdlCanvas& canvas, SdlClock& clock, SdlSystem& system,
                   SdlAudio& audio)
    : window_(window), canvas_(canvas), clock_(clock), system_(system), audio_(audio) {}

bool SdlInput::waitEvent(Event& event, int timeoutMs) {
    if (canvas_.shownAFrame()) { // not before: the first frame comes first
        window_.showIcon();
        audio_.openAudio();
    }
    for (Event& answer : system_.showPendingAlerts()) {
        pending_.push_back(std::move(answer));
    }
    if (clock_.isVirtual()) {
        return nextVirtualEvent(event, timeoutMs);
    }
    const std::uint64_t deadline =
        SDL_GetTicks64() + static_cast<std::uint64_t>(std::max(0, timeoutMs));
    while (true) {
        if (!pending_.empty()) {
            event = std::move(pending_.front());
            pending_.pop_front();
            return true;
        }
        SDL_Event in;
        int got = 0;
        if (timeoutMs < 0) {
            got = SDL_WaitEvent(&in);
        } else {
            const std::uint64_t now = SDL_GetTicks64();
            got = now >= deadline ? SDL_PollEvent(&in)
                                  : SDL_WaitEventTimeout(&in, static_cast<int>(deadline - now));
        }
        if (got == 0) {
            return false;
        }
        if (translate(in, event)) {
            return true;
        }
    }
}

// Never sleeps: with nothing queued, the wait is spent at once on the virtual clock.
bool SdlInput::nextVirtualEvent(Event& event, int timeoutMs) {
    if (!pending_.empty()) {
        event = std::move(pending_.front());
        pending_.pop_front();
        return true;
    }
    SDL_Event in;
    while (SDL_PollEvent(&in) != 0) {
        if (translate(in, event)) {
            return true;
        }
    }
    if (timeoutMs > 0) {
        clock_.pass(static_cast<std::uint64_t>(timeoutMs));
    }
    return false;
}

bool SdlInput::translate(const SDL_Event& in, Event& out) {
    out = Event{};
    const auto touch = [&](std::int64_t id, TouchPhase phase, float wx, float wy) {
        out.kind = Event::Kind::Touch;
        out.touch.id = id;
        out.touch.phase = phase;
        windowToContent(wx, wy, out.touch.x, out.touch.y);
        return true;
    };
    const auto finger = [&](const SDL_TouchFingerEvent& f, TouchPhase phase) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_.window(), &ww, &wh);
        // Id 0 is the mouse's; fingers follow it.
        return touch(static_cast<std::int64_t>(f.fingerId) + 1, phase, f.x * static_cast<float>(ww),
                     f.y * static_cast<float>(wh));
    };
    switch (in.type) {
    case SDL_QUIT:
        out.kind = Event::Kind::Quit;
        return true;
    case SDL_APP_TERMINATING:
#ifdef __EMSCRIPTEN__
        // The page is being left, and may come back whole from the browser's back-forward
        // cache: the game goes on as if hidden.
        out.kind = Event::Kind::Hidden;
#else
        out.kind = Event::Kind::Quit;
#endif
        return true;
    // A phone may end an app in the background without a word: it is told on the way.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        out.kind = Event::Kind::Hidden;
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        out.kind = Event::Kind::Shown;
        return true;
    case SDL_WINDOWEVENT:
        switch (in.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            canvas_.redrawWhole(); // the window may have lost what it showed
            out.kind = Event::Kind::Redraw;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = Event::Kind::Redraw;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            out.kind = Event::Kind::Hidden;
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            canvas_.redrawWhole(); // what the window showed may be gone
            out.kind = Event::Kind::Shown;
            return true;
        default:
            return false;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        canvas_.redrawWhole();
        out.kind = Event::Kind::Redraw;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (in.button.which == SDL_TOUCH_MOUSEID || in.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        return touch(0, in.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                     static_cast<float>(in.button.x), static_cast<float>(in.button.y));
    case SDL_MOUSEMOTION:
        if (in.motion.which == SDL_TOUCH_MOUSEID || (in.motion.state & SDL_BUTTON_LMASK) == 0) {
            return false;
        }
        return touch(0, TouchPhase::Moved, static_cast<float>(in.motion.x),
                     static_cast<float>(in.motion.y));
    case SDL_FINGERDOWN:
        return finger(in.tfinger, TouchPhase::Began);
    case SDL_FINGERMOTION:
        return finger(in.tfinger, TouchPhase::Moved);
    case SDL_FINGERUP:
        return finger(in.tfinger, TouchPhase::Ended);
    case SDL_TEXTINPUT:
        out.kind = Event::Kind::TextInput;
        out.text = in.text.text;
        return true;
    case SDL_MOUSEWHEEL: {
        if (in.wheel.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        const float flip = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.kind = Event::Kind::Wheel;
        // SDL's y grows away from the user, which scrolls back towards the start.
        out.wheelX = in.wheel.preciseX * flip * kWheelStepUnits;
        out.wheelY = -in.wheel.preciseY * flip * kWheelStepUnits;
        windowToContent(static_cast<float>(in.wheel.mouseX), static_cast<float>(in.wheel.mouseY),
                        out.touch.x, out.touch.y);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return translateKey(in.key, out);
    default:
        if (window_.raisedBy(in)) {
            out.kind = Event::Kind::Redraw;
            return true;
        }
        return false;
    }
}

bool SdlInput::translateKey(const SDL_KeyboardEvent& in, Event& out) {
    const bool full = (SDL_GetWindowFlags(window_.window()) & SDL_WINDOW_FULLSCREEN) != 0;
    const auto key = [&](Key k) {
        out.kind = Event::Kind::Key;
        out.key = k;
        return true;
    };
    // A held arrow, page key or Tab walks on; any other held key acts once. Only Return and Space
    // tell of their coming up: held, they hold a door.
    const bool repeat = in.repeat != 0;
    const bool up = in.type == SDL_KEYUP;
    const SDL_Keycode sym = in.keysym.sym;
    if (sym == SDLK_SPACE && SDL_IsTextInputActive()) {
        return false; // a space typed into a name
    }
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_SPACE) {
        out.kind = Event::Kind::KeyReturn;
        out.keyPhase = up ? KeyPhase::Up : KeyPhase::Down;
        return !repeat;
    }
    if (up) {
        return false;
    }
    switch (sym) {
    case SDLK_BACKSPACE:
        out.kind = Event::Kind::KeyBackspace;
        return true;
    case SDLK_TAB:
        return key((in.keysym.mod & KMOD_SHIFT) != 0 ? Key::Previous : Key::Next);
    case SDLK_F11:
        if (!repeat) {
            SDL_SetWindowFullscreen(window_.window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return false;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        if (repeat) {
            return false;
        }
        if (full) {
            // Out of full screen first: the game's own back comes with the next press.
            SDL_SetWindowFullscreen(window_.window(), 0);
            return false;
        }
        return key(Key::Back);
    default:
        break;
    }
    static const std::pair<SDL_Keycode, Key> kKeys[] = {
        {SDLK_1, Key::Digit1},      {SDLK_2, Key::Digit2},
        {SDLK_3, Key::Digit3},      {SDLK_4, Key::Digit4},
        {SDLK_KP_1, Key::Digit1},   {SDLK_KP_2, Key::Digit2},
        {SDLK_KP_3, Key::Digit3},   {SDLK_KP_4, Key::Digit4},
        {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},
        {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown},
        {SDLK_HOME, Key::Home},     {SDLK_END, Key::End},
    };
    for (const auto& [code, k] : kKeys) {
        if (code == sym) {
            const bool walks = k == Key::Left || k == Key::Right || k == Key::Up ||
                               k == Key::Down || k == Key::PageUp || k == Key::PageDown;
            return (walks || !repeat) && key(k);
        }
    }
    return false;
}

Rect SdlInput::contentToWindow(const Rect& area) const {
    const PixelMap lb = canvas_.pixelMap();
    const float ratio = window_.pixelsPerWindowPoint();
    return {(lb.offsetX + area.x * lb.scale) / ratio, (lb.offsetY + area.y * lb.scale) / ratio,
            area.w * lb.scale / ratio, area.h * lb.scale / ratio};
}

void SdlInput::windowToContent(float wx, float wy, float& cx, float& cy) const {
    const float ratio = window_.pixelsPerWindowPoint();
    const PixelMap lb = canvas_.pixelMap();
    cx = (wx * ratio - lb.offsetX) / lb.scale;
    cy = (wy * ratio - lb.offsetY) / lb.scale;
}

void SdlInput::startTextInput(const Rect& area) {
    const Rect on = contentToWindow(area);
    SDL_Rect r{toPixels(on.x), toPixels(on.y), toPixels(on.w), toPixels(on.h)};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void SdlInput::stopTextInput() {
    SDL_StopTextInput();
}

} // namespace tgp
