/*
 * Runs a child process in a given directory and waits for it to end, behind a runner that can be
 * replaced.
 */
#include "companion/vcl/process_runner.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vcl {
namespace {

class PosixProcessRunner : public ProcessRunner {
  public:
    bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& working_directory) override {
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // argv points into words, so words must be complete before the pointers are taken and must
        // outlive the spawn.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Changes the directory in the child alone; the calling program stays where it is.
        posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
        pid_t pid = 0;
        const int error =
            posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) return false;

        int status = 0;
        // A signal can interrupt waitpid before the child has ended; the wait then starts again,
        // as status is not filled in yet.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The child may still fail to load after the spawn: that is the exit status 127.
        return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    }
};

// Not owned: the installed runner must stay alive until it is replaced.
ProcessRunner* g_installed = nullptr;

} // namespace

ProcessRunner& Processes() {
    static PosixProcessRunner real;
    return g_installed ? *g_installed : real;
}

void SetProcessRunner(ProcessRunner* runner) {
    g_installed = runner;
}

} // namespace vcl
