// vant: the game on its virtual PC. Host options start with "--" and never reach the game's
// own argument list (vant [MAP [TEXTURES]]).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/deck/shell/startup.h"
#include "game/pc/console.h"
#include "game/pc/dos.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/joystick.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"
#include "game/pc/sdl/sdl_backend.h"

namespace {

// Filled by parse_host_option, then shared out by main: pc configures the virtual machine, the
// rest the backend and the paths. Headless with an empty script runs without scripted input.
struct HostOptions {
    std::string headless_script;
    bool headless = false;
    std::string capture_dir;
    std::string game_dir;
    std::string record;
    std::string audio_out;
    bool fullscreen = false;
    bool integer_scale = false;
    bool joystick = false;
    uint64_t max_ticks = 200000;
    pc::PcConfig pc;
};

const char kUsage[] = "usage: vant [MAP [TEXTURES]] [host options]\n"
                      "  MAP        a deck under SPAM\\ (without .ZUL); default MAP.ZUL\n"
                      "  TEXTURES   a texture set under TEXAS\\ (without .TEX); default TEMPTEX\n"
                      "host options:\n"
                      "  --gamedir=DIR        the game directory (default: the current directory)\n"
                      "  --headless=SCRIPT    no window: virtual time, input from SCRIPT\n"
                      "  --capture-dir=DIR    where captures of the screen are written\n"
                      "  --max-ticks=N        headless: end after N ticks (default 200000)\n"
                      "  --record=FILE        write the session as an input script\n"
                      "  --audio-out=FILE     headless: write what would be heard as a WAVE file\n"
                      "  --no-sound           no audio output: the game runs silent\n"
                      "  --fullscreen         start in full screen (F10 toggles)\n"
                      "  --integer-scale      scale the picture by whole numbers only\n"
                      "  --joystick           headless: a joystick is present\n"
                      "  --no-mouse           no mouse driver answers\n"
                      "  --no-vesa-640x480    the video BIOS does not list 640x480x256\n"
                      "  --conventional=BYTES free conventional memory\n"
                      "  --extended=BYTES     extended memory for the DPMI host\n";

// rest is written only on a match, so one pointer can serve a whole chain of tests.
bool starts_with(const char* s, const char* prefix, const char** rest) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(s, prefix, n) != 0) return false;
    *rest = s + n;
    return true;
}

// Digits only, above 0, and within 64 bits.
bool parse_positive(const char* text, uint64_t* value) {
    // strtoull itself would accept leading spaces and a sign, and turn -1 into a huge number, so
    // the first character is checked here.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success.
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // For 12x the end pointer stops at the x, so trailing text is refused. On failure the caller's
    // value is left untouched.
    if (*end != 0 || errno == ERANGE || v == 0) return false;
    *value = v;
    return true;
}

// Returns false for an argument it does not know and for a bad tick count. Only the latter writes
// error, so the text the caller has put there beforehand stands for unknown options.
bool parse_host_option(const char* arg, HostOptions* o, std::string* error) {
    const char* v = nullptr;
    if (starts_with(arg, "--headless=", &v)) {
        o->headless = true;
        o->headless_script = v;
    } else if (std::strcmp(arg, "--headless") == 0) {
        o->headless = true;
    } else if (starts_with(arg, "--capture-dir=", &v)) {
        o->capture_dir = v;
    } else if (starts_with(arg, "--gamedir=", &v)) {
        o->game_dir = v;
    } else if (starts_with(arg, "--record=", &v)) {
        o->record = v;
    } else if (starts_with(arg, "--audio-out=", &v)) {
        o->audio_out = v;
    } else if (std::strcmp(arg, "--no-sound") == 0) {
        o->pc.sound.enabled = false;
    } else if (starts_with(arg, "--max-ticks=", &v)) {
        if (!parse_positive(v, &o->max_ticks)) {
            *error = std::string("--max-ticks needs a number of ticks above 0, not \"") + v + "\"";
            return false;
        }
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
        o->fullscreen = true;
    } else if (std::strcmp(arg, "--integer-scale") == 0) {
        o->integer_scale = true;
    } else if (std::strcmp(arg, "--joystick") == 0) {
        o->joystick = true;
    } else if (std::strcmp(arg, "--no-mouse") == 0) {
        o->pc.mouse_present = false;
    } else if (std::strcmp(arg, "--no-vesa-640x480") == 0) {
        o->pc.video.mode_101_listed = false;
    } else if (starts_with(arg, "--conventional=", &v)) {
        // Base 0 takes decimal, hexadecimal after 0x, and octal after a leading 0: 0x80000 is
        // 524288 and 010 is 8.
        o->pc.memory.free_conventional = uint32_t(std::strtoul(v, nullptr, 0));
    } else if (starts_with(arg, "--extended=", &v)) {
        o->pc.memory.extended = uint32_t(std::strtoul(v, nullptr, 0));
    } else {
        return false;
    }
    return true;
}

bool read_text(const std::string& path, std::string* text) {
    std::ifstream f(path);
    if (!f) return false;
    std::ostringstream s;
    // An empty file still returns true, with empty text; a file that cannot be opened returns
    // false above.
    s << f.rdbuf();
    *text = s.str();
    return true;
}

std::string absolute(const std::string& path) {
    // An empty path means the option was not given and must stay empty. If the current directory
    // cannot be read, the path is returned as it came.
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

} // namespace

// Arguments starting with two dashes are used up here; the others go on to the game. Returns 0 for
// --help, 2 when an option or the set-up fails, and otherwise the status of game_main.
int main(int argc, char** argv) {
    HostOptions options;
    // Set before parsing so that --extended can replace it; 48u << 20 is 50331648 bytes.
    options.pc.memory.extended = 48u << 20;
    // The program name stays first, so game_main sees an ordinary argument list.
    std::vector<char*> game_args = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strncmp(argv[i], "--", 2) == 0) {
            std::string error = std::string("unknown option ") + argv[i];
            if (!parse_host_option(argv[i], &options, &error)) {
                std::fprintf(stderr, "vant: %s\n%s", error.c_str(), kUsage);
                return 2;
            }
            continue;
        }
        game_args.push_back(argv[i]);
    }
    // Resolved before the chdir below, so in.txt still means the file in the directory the program
    // was started from, not one in the game directory.
    std::string script_path = absolute(options.headless_script);
    std::string capture_dir = absolute(options.capture_dir);
    std::string audio_out = absolute(options.audio_out);
    if (!options.game_dir.empty() && chdir(options.game_dir.c_str()) != 0) {
        std::fprintf(stderr, "vant: cannot enter %s\n", options.game_dir.c_str());
        return 2;
    }

    std::unique_ptr<pc::Backend> backend;
    bool joystick = options.joystick;
    if (options.headless) {
        std::vector<pc::ScriptEvent> events;
        if (!script_path.empty()) {
            std::string text, error;
            if (!read_text(script_path, &text)) {
                std::fprintf(stderr, "vant: cannot read %s\n", script_path.c_str());
                return 2;
            }
            if (!pc::parse_input_script(text, &events, &error)) {
                std::fprintf(stderr, "vant: %s: %s\n", script_path.c_str(), error.c_str());
                return 2;
            }
        }
        auto headless = std::make_unique<pc::HeadlessBackend>(std::move(events), options.max_ticks);
        // Opened before the game starts, so a file that cannot be written ends the program at once
        // and not after a whole session.
        if (!audio_out.empty() && !headless->record_audio(audio_out)) {
            std::fprintf(stderr, "vant: cannot write %s\n", audio_out.c_str());
            return 2;
        }
        backend = std::move(headless);
    } else {
        auto sdl = std::make_unique<pc::SdlBackend>();
        std::string error;
        pc::SdlOptions sdl_options{options.fullscreen, options.integer_scale, options.record};
        sdl_options.sound = options.pc.sound.enabled;
        if (!sdl->open(sdl_options, &error)) {
            std::fprintf(stderr, "vant: no window (%s); try --headless\n", error.c_str());
            return 2;
        }
        // Asked only after open has succeeded; a controller found there counts the same as
        // --joystick.
        joystick = joystick || sdl->has_controller();
        backend = std::move(sdl);
    }
    // The answer depends on the backend and reset_pc takes the configuration, so the field has to
    // be filled between the two.
    options.pc.joystick_present = joystick;
    // A bare pointer is handed over: the unique_ptr above keeps ownership and has to outlive its
    // use.
    pc::set_backend(backend.get());
    pc::reset_pc(options.pc);
    // Any chdir has already been made, so the game directory is the current one.
    pc::set_game_directory(".");
    pc::set_capture_dir(capture_dir);
    // Closing the window, or the script's quit, leaves through the exit block.
    pc::set_quit_handler([] {
        // Until g_exit_armed is set, a quit request does nothing here.
        if (g_exit_armed) exit_game();
    });
    reset_startup_state();
    int status = game_main(int(game_args.size()), game_args.data());
    // Detached before backend is destroyed at the return, which would otherwise leave a dangling
    // pointer behind.
    pc::set_backend(nullptr);
    return status;
}
