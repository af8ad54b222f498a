// The game run headless from its start in the current directory, for the benchmarks that time
// it at play: a script, a watcher on the timer, the arguments after the program name.
#pragma once

#include <string>
#include <vector>

#include "game/deck/shell/run_game.h"
#include "game/deck/shell/startup.h"
#include "game/pc/dos.h"
#include "game/pc/headless/headless_backend.h"
#include "game/pc/machine.h"
#include "game/pc/pc.h"

namespace bench {

// Runs until the game is asked to end at tick `end`, without sound.
inline void run_headless_game(const std::string& script_text, uint64_t end, void (*watch)(uint32_t),
                              std::vector<std::string> arguments) {
    std::vector<pc::ScriptEvent> script;
    std::string error;
    pc::parse_input_script(script_text, &script, &error);
    pc::HeadlessBackend backend(std::move(script), end);
    pc::PcConfig config;
    config.memory.extended = 48u << 20;
    config.sound.enabled = false;
    pc::set_backend(&backend);
    pc::reset_pc(config);
    pc::set_game_directory(".");
    pc::set_quit_handler([] {
        if (g_exit_armed) exit_game();
    });
    const int watcher = pc::timer_register(watch);
    pc::timer_start(watcher);
    reset_startup_state();
    arguments.insert(arguments.begin(), "vant");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    game_main(int(argv.size()), argv.data());
    pc::set_backend(nullptr);
}

} // namespace bench
