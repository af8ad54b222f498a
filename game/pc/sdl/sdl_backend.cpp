/*
 * Runs the game's window, picture, input and sound device on SDL. SDL events go through translate,
 * which turns them into InputEvents, and emit, which also offers them to the session recorder.
 * wait_until may take events early; it parks them in pending_ until poll_events hands them over in
 * order. Pictures go from show into a texture that present scales to the window, and present alone
 * redraws the last one when the window needs it.
 */
#include "game/pc/sdl/sdl_backend.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/pc/machine.h"

namespace pc {
namespace {

// Ties a physical key position, whatever the host's keyboard layout, to its set-1 make code;
// `extended` keys are sent after an E0 prefix.
struct KeyMap {
    SDL_Scancode sdl;
    uint8_t code;
    bool extended;
};

// F10 has no entry because translate takes it for the fullscreen toggle before looking here.
const KeyMap kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_1, 0x02, false},
    {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false},
    {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false},
    {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 0x10, false},
    {SDL_SCANCODE_W, 0x11, false},
    {SDL_SCANCODE_E, 0x12, false},
    {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_T, 0x14, false},
    {SDL_SCANCODE_Y, 0x15, false},
    {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_LCTRL, 0x1D, false},
    {SDL_SCANCODE_A, 0x1E, false},
    {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_D, 0x20, false},
    {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false},
    {SDL_SCANCODE_J, 0x24, false},
    {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_LSHIFT, 0x2A, false},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_Z, 0x2C, false},
    {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_V, 0x2F, false},
    {SDL_SCANCODE_B, 0x30, false},
    {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_M, 0x32, false},
    {SDL_SCANCODE_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_RSHIFT, 0x36, false},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_LALT, 0x38, false},
    {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false},
    {SDL_SCANCODE_F1, 0x3B, false},
    {SDL_SCANCODE_F2, 0x3C, false},
    {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false},
    {SDL_SCANCODE_F5, 0x3F, false},
    {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false},
    {SDL_SCANCODE_F8, 0x42, false},
    {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, false},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false},
    {SDL_SCANCODE_KP_7, 0x47, false},
    {SDL_SCANCODE_KP_8, 0x48, false},
    {SDL_SCANCODE_KP_9, 0x49, false},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false},
    {SDL_SCANCODE_KP_4, 0x4B, false},
    {SDL_SCANCODE_KP_5, 0x4C, false},
    {SDL_SCANCODE_KP_6, 0x4D, false},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false},
    {SDL_SCANCODE_KP_1, 0x4F, false},
    {SDL_SCANCODE_KP_2, 0x50, false},
    {SDL_SCANCODE_KP_3, 0x51, false},
    {SDL_SCANCODE_KP_0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {SDL_SCANCODE_F11, 0x57, false},
    {SDL_SCANCODE_F12, 0x58, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {SDL_SCANCODE_RCTRL, 0x1D, true},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true},
    {SDL_SCANCODE_RALT, 0x38, true},
    {SDL_SCANCODE_HOME, 0x47, true},
    {SDL_SCANCODE_UP, 0x48, true},
    {SDL_SCANCODE_PAGEUP, 0x49, true},
    {SDL_SCANCODE_LEFT, 0x4B, true},
    {SDL_SCANCODE_RIGHT, 0x4D, true},
    {SDL_SCANCODE_END, 0x4F, true},
    {SDL_SCANCODE_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {SDL_SCANCODE_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, 0x53, true},
};

// Null means the key has no counterpart, and translate then drops the event.
const KeyMap* find_key(SDL_Scancode sc) {
    for (const KeyMap& k : kKeyMap)
        if (k.sdl == sc) return &k;
    return nullptr;
}

// A stick axis as the game port reads it: small counts, centre about 50.
uint16_t axis_reading(int16_t value) {
    // Full deflection gives 5 or 95 and rest gives 50, so the result stays positive and fits the
    // unsigned type. The product is at most about 1.5 million, well within an int.
    return uint16_t(50 + (int(value) * 45) / 32767);
}

} // namespace

// Looks for the name anywhere in the string, as drivers add version details around it. A missing
// string counts as hardware.
bool is_software_opengl(const char* gl_renderer) {
    if (gl_renderer == nullptr) return false;
    const std::string name(gl_renderer);
    for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (name.find(rasteriser) != std::string::npos) return true;
    return false;
}

namespace {

// True when the renderer draws through an OpenGL that rasterises on the processor.
bool renders_gl_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Comparing six characters also catches SDL's "opengles" and "opengles2" renderers. If the
    // query fails, the renderer is kept.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    // Looked up at run time through SDL, so the backend calls OpenGL without linking to it.
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return get_string && is_software_opengl(reinterpret_cast<const char*>(get_string(kGlRenderer)));
}

// One scaled picture a frame costs SDL's own software renderer far less than an OpenGL
// that rasterises on the processor, so that one serves when there is nothing better.
SDL_Renderer* create_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer != nullptr && renders_gl_in_software(renderer)) {
        // A window can have only one renderer, so this one must go before the software one is
        // made.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    // Reached both when no renderer could be made and when the first was turned down.
    if (renderer == nullptr) {
        // Its window surface must not go through that OpenGL either.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

} // namespace

SdlBackend::~SdlBackend() {
    // Sound stops first, so the callback no longer runs during the teardown. The member's own
    // destructor runs after SDL_Quit and then finds nothing left to close.
    audio_.close();
    if (controller_) SDL_GameControllerClose(reinterpret_cast<SDL_GameController*>(controller_));
    // The texture belongs to the renderer and the renderer to the window, hence this order.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // The pointer is only a flag here: it is still non-null after the window is gone.
    if (window_) SDL_Quit();
}

// On failure the reason is in `error`, and a window or renderer already made stays in its member
// for the destructor to free.
bool SdlBackend::open(const SdlOptions& options, std::string* error) {
    options_ = options;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // SDL reads this when a texture is created, so it must be set before the first show; it keeps
    // scaled pixels sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow("Quor Vant", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                               720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        *error = SDL_GetError();
        return false;
    }
    renderer_ = create_renderer(window_);
    if (renderer_ == nullptr) {
        *error = SDL_GetError();
        return false;
    }
    // The first controller that opens is used. Joysticks that SDL has no controller mapping for
    // are passed over.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) {
            controller_ = reinterpret_cast<_SDL_GameController*>(SDL_GameControllerOpen(i));
            if (controller_) break;
        }
    std::string audio_error;
    // Missing sound is only reported, while a record file that cannot be written, below, makes the
    // whole open fail.
    if (options.sound && !audio_.open(&audio_error))
        std::fprintf(stderr, "vant: no audio device (%s); the game runs silent\n",
                     audio_error.c_str());
    if (options.fullscreen) toggle_fullscreen();
    if (!options.record_path.empty()) {
        record_.open(options.record_path);
        if (!record_) {
            *error = "cannot write " + options.record_path;
            return false;
        }
        record_ << "# recorded session\n";
    }
    // Set last, so time zero is the end of open. now_us divides by the frequency and must not be
    // called before this.
    frequency_ = SDL_GetPerformanceFrequency();
    start_counter_ = SDL_GetPerformanceCounter();
    return true;
}

uint64_t SdlBackend::now_us() {
    uint64_t ticks = SDL_GetPerformanceCounter() - start_counter_;
    // Whole seconds and the remainder are converted apart, because ticks times a million would
    // overflow 64 bits after about five hours at 1 GHz. At 10 MHz, 25,000,000 ticks give 2,000,000
    // + 500,000 microseconds.
    return ticks / frequency_ * 1000000 + (ticks % frequency_) * 1000000 / frequency_;
}

// Returns at the deadline or at the first event, whichever comes first, so a caller that needs the
// full time must check the clock and call again.
void SdlBackend::wait_until(uint64_t deadline) {
    for (;;) {
        uint64_t now = now_us();
        if (now >= deadline) return;
        // Sleeps whole milliseconds, at most 50 at a time, and leaves the rest to spinning: with
        // 1,700 microseconds to go it waits up to 1 ms and then polls.
        int ms = int(std::min<uint64_t>((deadline - now) / 1000, 50));
        SDL_Event e;
        if (ms == 0) {
            if (SDL_PollEvent(&e)) {
                translate(&e, pending_);
                return;
            }
            continue; // under a millisecond: spin
        }
        if (SDL_WaitEventTimeout(&e, ms)) {
            // The event has already left SDL's queue, so it would be lost if it were not kept in
            // pending_.
            translate(&e, pending_);
            return;
        }
    }
}

// New events are added behind those wait_until has parked, so `out` receives them in the order
// they came. Its earlier contents are kept.
void SdlBackend::poll_events(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(&e, pending_);
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void SdlBackend::emit(InputEvent e, std::vector<InputEvent>& out) {
    if (record_) {
        // Events are stamped with the machine's ticks, not the host's clock. The recorder may give
        // an empty line, and then nothing is written.
        std::string line = recorder_.record(machine_ticks(), e);
        // Flushed line by line, so that an abrupt end loses little of the record.
        if (!line.empty()) record_ << line << '\n' << std::flush;
    }
    out.push_back(std::move(e));
}

void SdlBackend::translate(const void* event, std::vector<InputEvent>& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    switch (e.type) {
    case SDL_QUIT:
        emit(InputEvent{InputEvent::Kind::Quit}, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break; // the keyboard module makes its own repeats
        // Both press and release are swallowed, so the game sees neither half of the key.
        if (e.key.keysym.scancode == SDL_SCANCODE_F10) {
            if (e.type == SDL_KEYDOWN) toggle_fullscreen();
            break;
        }
        const KeyMap* k = find_key(e.key.keysym.scancode);
        if (k == nullptr) break;
        // The prefix is an event of its own, sent before the release as well as the press: letting
        // go of the up arrow gives 0xE0 and then 0xC8, which is 0x48 with bit 7 set.
        if (k->extended) {
            InputEvent prefix{InputEvent::Kind::ScanCode};
            prefix.code = 0xE0;
            emit(prefix, out);
        }
        InputEvent key{InputEvent::Kind::ScanCode};
        key.code = uint8_t(k->code | (e.type == SDL_KEYUP ? 0x80 : 0));
        key.down = e.type == SDL_KEYDOWN;
        emit(key, out);
        break;
    }
    case SDL_MOUSEMOTION:
        // Motion counts only while the window holds the mouse; otherwise the host's pointer is
        // just passing over.
        if (SDL_GetRelativeMouseMode()) {
            InputEvent m{InputEvent::Kind::MouseMotion};
            m.dx = e.motion.xrel;
            m.dy = e.motion.yrel;
            emit(m, out);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A click in a window without the mouse captures it and is not passed on as a press.
        if (!SDL_GetRelativeMouseMode()) {
            SDL_SetRelativeMouseMode(SDL_TRUE);
            break;
        }
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        // Side buttons and the like have no number in the emulated driver.
        if (button < 0) break;
        InputEvent b{InputEvent::Kind::MouseButton};
        b.code = uint8_t(button);
        b.down = e.type == SDL_MOUSEBUTTONDOWN;
        emit(b, out);
        break;
    }
    case SDL_WINDOWEVENT:
        // The capture follows the focus, so the host's pointer is free again after switching away.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SDL_SetRelativeMouseMode(SDL_TRUE);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SDL_SetRelativeMouseMode(SDL_FALSE);
        // Pictures come only when they change: the window draws the last one again itself.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            present();
        break;
    case SDL_CONTROLLERAXISMOTION: {
        int index = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX    ? 0
                    : e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY  ? 1
                    : e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX ? 2
                    : e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY ? 3
                                                                 : -1;
        if (index < 0) break;
        // SDL reports one axis at a time but the event carries all four, so the other readings
        // come from axes_.
        axes_[index] = axis_reading(e.caxis.value);
        InputEvent a{InputEvent::Kind::JoystickAxes};
        a.dx = axes_[0];
        a.dy = axes_[1];
        a.ax2 = axes_[2];
        a.ay2 = axes_[3];
        emit(a, out);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto* c = reinterpret_cast<SDL_GameController*>(controller_);
        if (c == nullptr) break;
        uint8_t held = 0;
        const SDL_GameControllerButton buttons[4] = {
            SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y};
        // The event carries the full set of held buttons, read afresh from the controller, as a
        // bit mask: A and X together give 1 + 4 = 5.
        for (int i = 0; i < 4; ++i)
            if (SDL_GameControllerGetButton(c, buttons[i])) held |= uint8_t(1 << i);
        InputEvent b{InputEvent::Kind::JoystickButtons};
        b.code = held;
        emit(b, out);
        break;
    }
    default:
        break;
    }
}

void SdlBackend::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    // The desktop kind of fullscreen keeps the display's mode and only resizes the window.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlBackend::show(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    // The texture is reused while the size stays the same and made anew when it changes. After a
    // failed creation the null pointer brings another try on the next picture.
    if (texture_ == nullptr || texture_w_ != picture.width || texture_h_ != picture.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     picture.width, picture.height);
        texture_w_ = picture.width;
        texture_h_ = picture.height;
    }
    if (texture_ == nullptr) return;
    // The pitch is in bytes: four for each pixel, with no padding between rows.
    SDL_UpdateTexture(texture_, nullptr, picture.pixels.data(), picture.width * 4);
    present();
}

void SdlBackend::present() {
    // Window events can ask for a redraw before the first picture has come.
    if (texture_ == nullptr) return;
    int out_w = 0, out_h = 0;
    // Measured in pixels, which on a high-DPI display can differ from the window's own size.
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    // 4:3 whatever the picture's own size; 640x480 is square-pixel.
    int w = out_w, h = out_w * 3 / 4;
    // Width is tried first, then height: 1920x1080 would need 1440 lines, so the picture becomes
    // 1440x1080.
    if (h > out_h) {
        h = out_h;
        w = out_h * 4 / 3;
    }
    if (options_.integer_scale) {
        // Whole multiples of 640x480 only: 1920x1080 allows 3 across but 2 down, giving 1280x960.
        // The scale stays at least 1, so a smaller window shows just the middle.
        int scale = std::max(1, std::min(out_w / 640, out_h / 480));
        w = 640 * scale;
        h = 480 * scale;
    }
    SDL_Rect dest{(out_w - w) / 2, (out_h - h) / 2, w, h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Paints the bars around the picture black.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

} // namespace pc
