#include "platform/events/sdl_event_pump.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/screen/sdl_display.h"
#include "platform/system.h"

namespace salvo::platform {

namespace {
// The longest single wait: short enough that the caller's loop stays responsive.
constexpr uint32_t kMaxWaitMs = 5;
}  // namespace

KeyCodes MapKey(int32_t sym, int32_t scancode) {
    if (sym >= 'a' && sym <= 'z')
        return {static_cast<int16_t>(sym - 'a' + 'A'), static_cast<int16_t>(sym)};
    if ((sym >= '0' && sym <= '9') || sym == SDLK_ESCAPE || sym == SDLK_SPACE ||
        sym == SDLK_RETURN || sym == SDLK_TAB || sym == SDLK_BACKSPACE)
        return {static_cast<int16_t>(sym), static_cast<int16_t>(sym)};
    if (sym == SDLK_KP_ENTER) return {int16_t{SDLK_RETURN}, int16_t{SDLK_RETURN}};

    KeyCodes codes;
    if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES)
        codes.keyDown = static_cast<int16_t>(256 + scancode);
    if (sym > ' ' && sym < 127) codes.keyPress = static_cast<int16_t>(sym);  // punctuation
    return codes;
}

bool IsWindowToggle(int32_t sym, uint16_t modState) {
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (modState & KMOD_ALT) != 0;
}

int16_t MapButton(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return kLeftButton;
        case SDL_BUTTON_RIGHT:
            return kRightButton;
        case SDL_BUTTON_MIDDLE:
            return kMiddleButton;
        default:
            return 0;
    }
}

int16_t MapButtonMask(uint32_t state) {
    int16_t mask = 0;
    if (state & SDL_BUTTON_LMASK) mask |= kLeftButton;
    if (state & SDL_BUTTON_RMASK) mask |= kRightButton;
    if (state & SDL_BUTTON_MMASK) mask |= kMiddleButton;
    return mask;
}

int16_t MapModifiers(uint32_t modState) {
    int16_t shift = 0;
    if (modState & KMOD_SHIFT) shift |= kShiftMask;
    if (modState & KMOD_CTRL) shift |= kCtrlMask;
    if (modState & KMOD_ALT) shift |= kAltMask;
    return shift;
}

float ClampToScreen(int32_t coordinate, int extent) {
    return static_cast<float>(std::clamp(coordinate, 0, std::max(extent - 1, 0)));
}

SdlEventPump::SdlEventPump(const Clock& clock, SdlDisplay& display)
    : EventPump(clock), display_(display) {}

void SdlEventPump::MapPosition(int32_t x, int32_t y, float& screenX, float& screenY) const {
    int sx = 0, sy = 0;
    display_.ToScreen(x, y, sx, sy);
    screenX = ClampToScreen(sx, kScreenWidth);
    screenY = ClampToScreen(sy, kScreenHeight);
}

void SdlEventPump::SetTouchRules(TouchRules* rules) {
    touch_ = TouchGesturesWanted() ? rules : nullptr;
    // The mouse SDL would make of the first finger: the rules make their own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, touch_ ? "0" : "1");
}

bool SdlEventPump::MapFinger(float fx, float fy, float& screenX, float& screenY) const {
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    int w = 0, h = 0;
    if (display_.Window()) SDL_GetWindowSize(display_.Window(), &w, &h);
    // A finger dragged off the window keeps being reported, far outside it.
    const auto inWindow = [](float f, int extent) {
        return static_cast<int32_t>(std::clamp(f, -1.0f, 2.0f) * static_cast<float>(extent));
    };
    MapPosition(inWindow(fx, w), inWindow(fy, h), screenX, screenY);
    return true;
}

void SdlEventPump::DeliverPending(WindowEvents& sink) {
    // A signal that ends the game closes its window as the session's quit does.
    if (TakeEndRequest()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    if (touch_ && !unloaded_) touch_->Pump(sink);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Once the window is gone nothing more reaches it; the queue is still emptied.
        if (unloaded_) continue;
        switch (e.type) {
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchPoint point;
                if (!touch_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                if (!MapFinger(e.tfinger.x, e.tfinger.y, point.x, point.y))
                    point.x = point.y = NAN;  // the rules know where the finger was
                point.finger = e.tfinger.fingerId;
                point.phase = e.type == SDL_FINGERDOWN ? TouchPoint::Phase::Down
                              : e.type == SDL_FINGERUP ? TouchPoint::Phase::Up
                                                       : TouchPoint::Phase::Move;
                touch_->Touch(point, sink);
                break;
            }
            case SDL_KEYDOWN: {
                if (IsWindowToggle(e.key.keysym.sym, e.key.keysym.mod)) {
                    if (!e.key.repeat) display_.ToggleWindowed();  // held down: once
                    break;
                }
                const KeyCodes codes = MapKey(e.key.keysym.sym, e.key.keysym.scancode);
                if (codes.keyDown) sink.KeyDown(*codes.keyDown);
                if (codes.keyPress) sink.KeyPress(*codes.keyPress);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (touch_ && e.button.which == SDL_TOUCH_MOUSEID) break;  // the rules' now
                const int16_t button = MapButton(e.button.button);
                if (button == 0) break;
                const int16_t shift = MapModifiers(SDL_GetModState());
                float x = 0, y = 0;
                MapPosition(e.button.x, e.button.y, x, y);
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    sink.MouseDown(button, shift, x, y);
                } else {
                    sink.MouseUp(button, shift, x, y);
                    sink.Click();
                }
                break;
            }
            case SDL_MOUSEMOTION: {
                if (touch_ && e.motion.which == SDL_TOUCH_MOUSEID) break;
                float x = 0, y = 0;
                MapPosition(e.motion.x, e.motion.y, x, y);
                sink.MouseMove(MapButtonMask(e.motion.state), MapModifiers(SDL_GetModState()), x,
                               y);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    display_.Refresh();
                    sink.Paint();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    sink.FocusLost();
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    display_.Refresh();  // the picture fitted to the new size at once
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    unloaded_ = true;
                    sink.Unload();
                    return;  // the handler may have torn the game down
                }
                break;
            case SDL_QUIT:
                unloaded_ = true;
                sink.Unload();
                return;
            case SDL_RENDER_TARGETS_RESET:
                display_.NoteRenderReset(false);
                break;
            case SDL_RENDER_DEVICE_RESET:
                display_.NoteRenderReset(true);
                break;
            default:
                break;
        }
    }
}

void SdlEventPump::WaitForEvents() {
    const uint32_t now = clock_.TickCount();
    uint32_t wait = kMaxWaitMs;
    for (const Timer* t : Timers()) {
        if (!t->Enabled()) continue;
        if (t->Due() <= now) return;  // due now: the pump has work at once
        wait = std::min(wait, t->Due() - now);
    }
    // Never SDL's own wait: every event it takes in while waiting makes it send a wake-up event
    // to the game's window through a second connection to the X server, which the server may
    // take after the window has closed on the first, answering with an error that Xlib's
    // handler ends the program on. A few ms of sleep keep the game as quick to answer.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            return;  // the event stays queued for DoEvents
    }
    SDL_Delay(wait);
}

}  // namespace salvo::platform
