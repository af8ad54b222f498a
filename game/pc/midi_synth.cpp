/*
 * Plays MIDI events through FluidSynth into float buffers. shared_midi_synth() builds one synth
 * per soundfont at the first request and keeps it; callers then send events to it and render
 * frames from it. Users of the same soundfont share the synth's channels, and as its thread-safe
 * API is off, their calls must not overlap.
 */
#include "game/pc/midi_synth.h"

#include <filesystem>
#include <fluidsynth.h>
#include <map>
#include <memory>

#include "game/pc/mixer.h"

namespace pc {

struct MidiSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // The synth was built on the settings, so it has to go first.
    ~MidiSynth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

namespace {

std::unique_ptr<MidiSynth> make_synth(const std::string& soundfont) {
    // A null handler silences that log level.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    auto s = std::make_unique<MidiSynth>();
    s->settings = new_fluid_settings();
    if (s->settings == nullptr) return nullptr;
    fluid_settings_setnum(s->settings, "synth.sample-rate", kMixRate);
    fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
    fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(s->settings, "synth.gain", 1.5);
    // The reverb stays; the chorus costs more than it adds to these pieces.
    fluid_settings_setint(s->settings, "synth.chorus.active", 0);
    s->synth = new_fluid_synth(s->settings);
    // Returning null here frees what was made so far through MidiSynth's destructor.
    if (s->synth == nullptr || fluid_synth_sfload(s->synth, soundfont.c_str(), 1) == FLUID_FAILED)
        return nullptr;
    return s;
}

} // namespace

std::string find_soundfont(const std::string& configured) {
    std::error_code error;
    // A configured path is final: if it is no regular file the result is empty, with no fall back
    // to the system's fonts.
    if (!configured.empty())
        return std::filesystem::is_regular_file(configured, error) ? configured : "";
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (std::filesystem::is_regular_file(path, error)) return path;
    return "";
}

MidiSynth* shared_midi_synth(const std::string& soundfont) {
    static std::map<std::string, std::unique_ptr<MidiSynth>> loaded;
    auto it = loaded.find(soundfont);
    // A failed load is kept as null too, so it is not tried again. The map owns the synth; callers
    // must not delete it.
    if (it == loaded.end()) it = loaded.emplace(soundfont, make_synth(soundfont)).first;
    return it->second.get();
}

void midi_synth_send(MidiSynth* s, const MidiEvent& e) {
    const int channel = e.status & 15;
    switch (e.status & 0xF0) {
    case 0x80:
        fluid_synth_noteoff(s->synth, channel, e.data1);
        break;
    case 0x90:
        // In MIDI a note-on with velocity 0 is a note-off.
        if (e.data2 == 0)
            fluid_synth_noteoff(s->synth, channel, e.data1);
        else
            fluid_synth_noteon(s->synth, channel, e.data1, e.data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(s->synth, channel, e.data1, e.data2);
        break;
    case 0xB0:
        fluid_synth_cc(s->synth, channel, e.data1, e.data2);
        break;
    case 0xC0:
        fluid_synth_program_change(s->synth, channel, e.data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(s->synth, channel, e.data1);
        break;
    case 0xE0:
        // Two 7-bit halves, low one first: 0 and 64 give 8192, the centre.
        fluid_synth_pitch_bend(s->synth, channel, e.data1 | e.data2 << 7);
        break;
    default:
        break;
    }
}

void midi_synth_reset_channel(MidiSynth* s, int channel) {
    // Cuts sounding notes without their release, before the controllers change under them.
    fluid_synth_all_sounds_off(s->synth, channel);
    fluid_synth_cc(s->synth, channel, 121, 0); // reset all controllers
    fluid_synth_program_change(s->synth, channel, 0);
    fluid_synth_pitch_bend(s->synth, channel, 8192);
}

bool midi_synth_busy(MidiSynth* s) {
    // Counts voices of all channels, and notes still dying away.
    return fluid_synth_get_active_voice_count(s->synth) > 0;
}

void midi_synth_render(MidiSynth* s, float* left, float* right, size_t frames) {
    fluid_synth_write_float(s->synth, int(frames), left, 0, 1, right, 0, 1);
}

} // namespace pc
