// The SDL2 backend: a resizable window showing the displayed picture at 4:3, the host
// keyboard by scan code, relative mouse motion while focused, a game controller as the
// joystick. F10 toggles full screen (a key the game never reads).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game/pc/backend.h"
#include "game/pc/input_script.h"
#include "game/pc/sdl/sdl_audio.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct _SDL_GameController;

namespace pc {

struct SdlOptions {
    bool fullscreen = false;
    bool integer_scale = false;
    std::string record_path; // write the session as an input script
    bool sound = true;       // open the audio device
};

// True when an OpenGL renderer string names a rasteriser that runs on the processor.
bool is_software_opengl(const char* gl_renderer);

class SdlBackend : public Backend {
  public:
    SdlBackend() = default;
    ~SdlBackend() override;
    bool open(const SdlOptions& options, std::string* error);
    // True when a game controller was found (it then serves as the joystick).
    bool has_controller() const { return controller_ != nullptr; }

    uint64_t now_us() override;
    void wait_until(uint64_t deadline) override;
    void poll_events(std::vector<InputEvent>& out) override;
    void show(const Picture& picture) override;
    bool wants_pictures() const override { return true; }
    AudioOutput audio_output() const override {
        return audio_.is_open() ? AudioOutput::Device : AudioOutput::None;
    }

  private:
    void translate(const void* sdl_event, std::vector<InputEvent>& out);
    void emit(InputEvent e, std::vector<InputEvent>& out);
    void toggle_fullscreen();
    void present(); // the last picture, scaled into the window

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    _SDL_GameController* controller_ = nullptr;
    uint64_t start_counter_ = 0;
    uint64_t frequency_ = 1;
    std::vector<InputEvent> pending_;
    std::ofstream record_;
    ScriptRecorder recorder_;
    bool fullscreen_ = false;
    uint16_t axes_[4] = {50, 50, 50, 50};
    SdlAudioDevice audio_;
};

} // namespace pc
