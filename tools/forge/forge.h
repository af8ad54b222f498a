// The forge: writes every data file of the game directory from the sources in content/
// and from seeded generators. Deterministic: the same sources give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace forge {

using Bytes = std::vector<uint8_t>;

// The game directory being written.
class Output {
  public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
    // Writes a file named by its DOS path (`PACS\F_7X12.PRF`); directories are made as
    // needed. The file is only rewritten when its bytes change.
    void write(const std::string& dos_path, const Bytes& bytes) const;
    std::filesystem::path host_path(const std::string& dos_path) const;
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Where the sources of content/ are.
std::filesystem::path content_dir();

// One step of the forge. Steps are registered in forge_steps.cpp and run in that order.
struct Step {
    const char* name;
    void (*run)(const Output& out);
};
const std::vector<Step>& steps();

// Little-endian and big-endian writers.
void put_u16le(Bytes& b, uint16_t v);
void put_u32le(Bytes& b, uint32_t v);
void put_u16be(Bytes& b, uint16_t v);
void put_u32be(Bytes& b, uint32_t v);
void put_tag(Bytes& b, const char tag[4]);

} // namespace forge
