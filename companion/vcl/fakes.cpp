/*
 * Records media, process and message box calls in memory. Each fake registers itself through a
 * global setter when constructed and passes null to it when destroyed. Media state lives in Player
 * objects shared by a backend and the players list, so a test can still inspect a player whose
 * backend is gone. FakeMedia must outlive the backends it makes, since they hold a reference to
 * it.
 */
#include "companion/vcl/fakes.h"

#include <algorithm>

#include "companion/vcl/errors.h"

namespace vcl {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size check comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

class FakeMediaBackend : public MediaBackend {
  public:
    FakeMediaBackend(FakeMedia& media, std::shared_ptr<FakeMedia::Player> state)
        : media_(media), state_(std::move(state)) {
        state_->on_end = &on_end;
    }
    // The Player can outlive this backend, so its pointer to the backend's on_end must not be left
    // behind.
    ~FakeMediaBackend() override { state_->on_end = nullptr; }

    void Open(const std::string& path) override {
        Close();
        // Logged before the unplayable check, so failed opens are counted too; they leave the
        // player closed.
        media_.log.push_back("open " + path);
        state_->path = path;
        if (std::any_of(media_.unplayable.begin(), media_.unplayable.end(),
                        [&](const std::string& s) { return EndsWith(path, s); }))
            throw EMCIDeviceError("it is not a sound file");
        state_->open = true;
        state_->position = 0;
        state_->length = media_.length_ms;
        // A player that opens another file keeps its one entry, with the path replaced.
        if (std::find(media_.players.begin(), media_.players.end(), state_) == media_.players.end())
            media_.players.push_back(state_);
    }
    void Close() override {
        // Closing a closed player logs nothing, so the Close inside a first Open leaves no entry.
        if (!state_->open) return;
        media_.log.push_back("close " + state_->path);
        state_->open = false;
        state_->playing = false;
    }
    void Play() override {
        media_.log.push_back("play " + state_->path);
        // Playing from the end starts over: after FinishPlaying at 30000 of 30000 the position
        // returns to 0. Stop leaves the position as it is.
        if (state_->position >= state_->length) state_->position = 0;
        state_->playing = true;
    }
    void Stop() override {
        media_.log.push_back("stop " + state_->path);
        state_->playing = false;
    }
    uint32_t PositionMs() const override { return state_->position; }
    uint32_t LengthMs() const override { return state_->length; }

  private:
    FakeMedia& media_;
    std::shared_ptr<FakeMedia::Player> state_;
};

} // namespace

FakeMedia::FakeMedia() {
    SetMediaBackendFactory([this]() -> std::unique_ptr<MediaBackend> {
        return std::make_unique<FakeMediaBackend>(*this, std::make_shared<Player>());
    });
}

FakeMedia::~FakeMedia() {
    SetMediaBackendFactory(nullptr);
}

FakeMedia::Player* FakeMedia::Find(const std::string& suffix) {
    for (auto it = players.rbegin(); it != players.rend(); ++it)
        if (EndsWith((*it)->path, suffix)) return it->get();
    return nullptr;
}

bool FakeMedia::IsPlaying(const std::string& suffix) {
    Player* p = Find(suffix);
    return p && p->open && p->playing;
}

uint32_t FakeMedia::Position(const std::string& suffix) {
    Player* p = Find(suffix);
    return p ? p->position : 0;
}

void FakeMedia::FinishPlaying(const std::string& suffix) {
    Player* p = Find(suffix);
    if (!p) return;
    // The state is settled before the notification, so an end handler that calls Play restarts
    // from 0 and stays playing.
    p->position = p->length;
    p->playing = false;
    if (p->on_end && *p->on_end) (*p->on_end)();
}

int FakeMedia::Count(const std::string& verb, const std::string& suffix) const {
    return int(std::count_if(log.begin(), log.end(), [&](const std::string& entry) {
        // The space after the verb makes it match as a whole word at the start of the entry.
        return entry.rfind(verb + " ", 0) == 0 && EndsWith(entry, suffix);
    }));
}

FakeProcessRunner::FakeProcessRunner() {
    SetProcessRunner(this);
}
FakeProcessRunner::~FakeProcessRunner() {
    SetProcessRunner(nullptr);
}

bool FakeProcessRunner::RunAndWait(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& working_directory) {
    // Recorded before the starts check, so a refused run is listed as well. On success
    // while_running is called before returning, as the caller expects to wait for the program.
    runs.push_back({program, arguments, working_directory});
    if (!starts) return false;
    if (while_running) while_running();
    return true;
}

FakeMessageBoxes::FakeMessageBoxes() {
    SetMessageBoxService(this);
}
FakeMessageBoxes::~FakeMessageBoxes() {
    SetMessageBoxService(nullptr);
}

void FakeMessageBoxes::Show(const std::string& caption, const std::string& text, TMsgDlgType kind) {
    shown.push_back({caption, text, kind});
}

} // namespace vcl
