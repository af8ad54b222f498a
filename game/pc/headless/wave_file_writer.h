// A RIFF WAVE file of 44,100 Hz 16-bit stereo written as the mix comes, its lengths filled in
// when it is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace pc {

class WaveFileWriter {
  public:
    ~WaveFileWriter() { close(); }
    bool open(const std::string& path);
    bool is_open() const { return file_.is_open(); }
    void write(const int16_t* stereo, size_t frames);
    void close();

  private:
    std::ofstream file_;
    uint64_t data_bytes_ = 0;
    std::vector<char> bytes_;
};

} // namespace pc
