// Headless runs of vant for the end-to-end tests: a linked copy of the game directory, a
// script, and the PNG captures read back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "tests/linked_tree.h"

// The title, then the opening clip from the disc: Esc while the clip plays (or while the
// title shows the second time, on a disc without the clip) starts the game at once. Scripts
// that play on the deck begin with it, so that their deck comes up at the same tick, about
// 455, whatever the opening holds.
#define E2E_SKIP_OPENING "452 key ESC\n"

namespace e2e {

namespace fs = std::filesystem;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

inline bool read_png(const fs::path& path, Image* image) {
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, path.c_str())) return false;
    p.format = PNG_FORMAT_RGB;
    image->width = int(p.width);
    image->height = int(p.height);
    image->rgb.resize(PNG_IMAGE_SIZE(p));
    return png_image_finish_read(&p, nullptr, image->rgb.data(), 0, nullptr) != 0;
}

// A game directory of its own for a run: the forged files hard-linked, so that writes (which
// replace files by new ones) never touch the originals.
inline fs::path make_work_dir(const std::string& name) {
    fs::path work =
        fs::temp_directory_path() / ("vant-e2e-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(work);
    tests::link_forged(VANT_GAMEDIR, work);
    return work;
}

// Runs vant on the script, with `arguments` before the options; returns the process status,
// and its output in `output`.
inline int run_vant(const fs::path& work, const std::string& script, std::string* output,
                    const std::string& arguments = "") {
    const fs::path script_file = work / "script.vks";
    std::ofstream(script_file) << script;
    const std::string command =
        std::string(VANT_BINARY) + " " + arguments + " --gamedir=" + work.string() +
        " --headless=" + script_file.string() + " --capture-dir=" + work.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) *output += buffer;
    return pclose(pipe);
}

} // namespace e2e
