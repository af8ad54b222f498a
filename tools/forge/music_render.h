// The forge's music: pieces as note lists, rendered with FluidSynth and a General MIDI
// soundfont into interleaved 16-bit stereo, with a stamp of everything a rendering is made
// from, so that slow renders are redone only when their sources change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace forge {

inline constexpr int kMusicRate = 44100;

struct Note {
    double beat;   // start, in beats from the top
    double length; // in beats
    int channel, key, velocity;
};

struct Piece {
    std::vector<std::pair<int, int>> programs; // channel, General MIDI program
    std::vector<Note> notes;
    double beats = 0;
    double tempo = 96.0; // beats a minute
};

// The General MIDI soundfont Debian's packages bring; throws when there is none.
std::filesystem::path music_soundfont();

// A hex stamp of the piece, the soundfont and `version` (the renderer's own revision).
std::string music_stamp(const Piece& piece, const std::filesystem::path& font,
                        const std::string& version);

// How a rendering ends: in a loop, the ringing after the last beat is folded into the first,
// so it plays on seamlessly; a track played once rings out, fades and ends in a few seconds
// of silence, so that whatever follows it (another track chosen shortly before the end)
// cuts nothing off.
enum class MusicEnding { Loop, RingOut };

// Interleaved stereo at kMusicRate, normalised.
std::vector<int16_t> render_music(const Piece& piece, const std::filesystem::path& font,
                                  MusicEnding ending = MusicEnding::Loop);

} // namespace forge
