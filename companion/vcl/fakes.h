// Stand-ins for the media players, the process runner and the message boxes, for tests:
// they record what the program asked for and answer as the test sets them up.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "companion/vcl/media_backend.h"
#include "companion/vcl/message_box.h"
#include "companion/vcl/process_runner.h"

namespace vcl {

// Every fake media backend made while this is installed reports here.
class FakeMedia {
  public:
    struct Player; // one fake backend's state

    FakeMedia();  // installs itself as the media backend factory
    ~FakeMedia(); // restores the real one

    // Each call, in order, as "open <path>", "play <path>", "stop <path>", "close <path>".
    std::vector<std::string> log;
    // Files that open with a device error; every other path opens.
    std::vector<std::string> unplayable;
    uint32_t length_ms = 30000;

    // The last-opened player of the file whose name ends with `suffix`.
    Player* Find(const std::string& suffix);
    bool IsPlaying(const std::string& suffix);
    uint32_t Position(const std::string& suffix);
    // Moves the player to its end, stops it and fires its end notification.
    void FinishPlaying(const std::string& suffix);
    // How many log entries have the verb and a path ending in `suffix`.
    int Count(const std::string& verb, const std::string& suffix) const;

    std::vector<std::shared_ptr<Player>> players;
};

struct FakeMedia::Player {
    std::string path;
    bool open = false;
    bool playing = false;
    uint32_t position = 0;
    uint32_t length = 0;
    std::function<void()>* on_end = nullptr;
};

class FakeProcessRunner : public ProcessRunner {
  public:
    FakeProcessRunner();
    ~FakeProcessRunner() override;

    struct Run {
        std::string program;
        std::vector<std::string> arguments;
        std::string working_directory;
    };
    std::vector<Run> runs;
    bool starts = true;
    // Called while the "program runs".
    std::function<void()> while_running;

    bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& working_directory) override;
};

class FakeMessageBoxes : public MessageBoxService {
  public:
    FakeMessageBoxes();
    ~FakeMessageBoxes() override;

    struct Shown {
        std::string caption, text;
        TMsgDlgType kind;
    };
    std::vector<Shown> shown;

    void Show(const std::string& caption, const std::string& text, TMsgDlgType kind) override;
};

} // namespace vcl
