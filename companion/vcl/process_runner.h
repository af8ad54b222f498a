// Starting another program and waiting for it, behind an interface for tests.
#pragma once

#include <string>
#include <vector>

namespace vcl {

class ProcessRunner {
  public:
    virtual ~ProcessRunner() = default;
    // Starts `program` with `arguments` in `working_directory` and blocks until it exits.
    // False when it could not be started.
    virtual bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& working_directory) = 0;
};

// The runner in use: real processes unless a test installed its own (nullptr restores it).
ProcessRunner& Processes();
void SetProcessRunner(ProcessRunner* runner);

} // namespace vcl
