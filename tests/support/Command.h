// Runs a program found on the PATH (xdotool, for the end-to-end tests and the benchmarks that
// drive the real window) and returns what it wrote to standard output once it has ended.
// Header-only: the benchmarks build without the test suite and use it too.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern "C" char** environ;

namespace testsupport {

// env empty: the program gets this process's environment.
inline std::string RunCapturing(std::vector<std::string> args, std::vector<std::string> env = {}) {
    if (args.empty()) return "";
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (rc == 0) {
        char buffer[256];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, (size_t)n);
        waitpid(pid, nullptr, 0);
    }
    close(out[0]);
    return text;
}

}  // namespace testsupport
