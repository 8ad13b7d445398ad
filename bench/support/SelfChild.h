#pragma once
// A benchmark program run again as a child process of its own, so that what one measurement
// allocated (the heap it grew, the pages it touched) does not weigh on another.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace bench {

// Runs this program with the benchmarks Filter selects and Env ("NAME=value") added to its
// environment, its output thrown away. True when it exited with 0; Usage, when given, gets the
// child's resource use (its peak resident memory, its page faults).
inline bool RunSelfChild(const std::string& Filter, std::vector<std::string> Env, rusage* Usage = nullptr) {
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (std::string& e : Env) env.push_back(e.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe", filter = "--benchmark_filter=" + Filter;
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  rusage use{};
  if (::wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  if (Usage) *Usage = use;
  return true;
}

}  // namespace bench
