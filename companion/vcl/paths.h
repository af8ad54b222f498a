// The program's own directory and the files under it. Paths are written the way the forms
// build them ("MP3" + "\music1.mp3"); here they become host paths.
#pragma once

#include <string>

namespace vcl {

// The directory of the running program, ending in a path separator.
std::string ProgramDirectory();
// Tests point the program at a directory of their own; an empty text restores the real one.
void SetProgramDirectory(const std::string& dir);

// The program directory followed by a relative path with either separator.
std::string ProgramPath(const std::string& relative);

// A host path for `path`: backslashes become slashes, doubled separators collapse and each
// component that does not exist as written is matched without regard to case, as the
// companion's file names were written for a case-blind file system.
std::string HostPath(const std::string& path);

bool FileExists(const std::string& path);

} // namespace vcl
