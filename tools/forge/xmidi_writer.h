// The forge's XMIDI writer: a piece as one sequence (FORM XDIR with its count, CAT XMID with
// one FORM XMID of TIMB and EVNT), its beats turned into interval counts at 120 a second and
// every note carrying its duration. A note running past the end is cut there, so the
// sequence ends on its last beat and loops cleanly.
#pragma once

#include <utility>
#include <vector>

#include "tools/forge/forge.h"
#include "tools/forge/music_render.h"

namespace forge {

// A controller set at the top of the sequence (channel volume, pan, reverb).
struct ChannelSetting {
    int channel, controller, value;
};

Bytes write_xmidi(const Piece& piece, const std::vector<ChannelSetting>& settings = {});

// The game's music tracks by file name (without SOUNDS\ and .XMI).
const std::vector<std::pair<const char*, Bytes>>& music_track_files();

} // namespace forge
