// Paired, interleaved timing of whole processes on one pinned core.
//
//   paired ROUNDS CORE PLAN
//
// PLAN holds one command a line, its fields separated by tabs:
//   run   NAME  FOLDER  STDIN  PROGRAM [ARGUMENT...]   (arguments split at blanks)
//   ratio NAME  OVER                                   (a ratio to report)
// STDIN is a file read as the command's standard input ("-" for none);
// standard output and error go to /dev/null. A command that fails stops
// the measurement.
//
// Each round runs every command once, the first command rotating from
// round to round so that no command always follows the same one; three
// rounds are run first and not counted. This process pins itself to CORE
// before it starts anything, so every command runs there without paying
// for a pinning tool of its own, and starts them with posix_spawn (no
// shell). A command's time is the wall time from before the spawn to after
// its wait; its memory the peak resident size the kernel reports for it.
//
// Prints, per command, the median time and the lowest and highest, and the
// peak memory; then, per ratio, the median of the per-round ratios (a
// command over another run in the same round, moments apart) with the
// middle half of them.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::string folder;
  std::string input;
  std::vector<std::string> argv;
  std::vector<double> seconds;
  long peak_kib = 0;
};

struct Ratio {
  std::string name;
  std::string over;
};

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) {
    if (!field.empty() || sep == '\t') out.push_back(field);
  }
  return out;
}

double run_once(Command& c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, c.folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, c.input == "-" ? "/dev/null" : c.input.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (std::string& a : c.argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "paired: cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "paired: %s failed (status %d)\n", c.name.c_str(), status);
    std::exit(1);
  }
  c.peak_kib = std::max(c.peak_kib, usage.ru_maxrss);
  return std::chrono::duration<double>(end - start).count();
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(at);
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

std::string ms(double s) {
  char text[32];
  if (s < 1.0) {
    std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3f s", s);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s ROUNDS CORE PLAN\n", argv[0]);
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(std::atoi(argv[2]), &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) {
    std::perror("paired: sched_setaffinity");
    return 1;
  }
  std::vector<Command> commands;
  std::vector<Ratio> ratios;
  std::ifstream plan(argv[3]);
  std::string line;
  while (std::getline(plan, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split(line, '\t');
    if (f[0] == "run" && f.size() >= 5) {
      Command c;
      c.name = f[1];
      c.folder = f[2];
      c.input = f[3];
      c.argv = split(f[4], ' ');
      for (std::size_t i = 5; i < f.size(); ++i) c.argv.push_back(f[i]);
      commands.push_back(c);
    } else if (f[0] == "ratio" && f.size() == 3) {
      ratios.push_back({f[1], f[2]});
    } else {
      std::fprintf(stderr, "paired: cannot read the line: %s\n", line.c_str());
      return 2;
    }
  }
  if (commands.empty() || rounds < 1) return 2;
  const std::size_t n = commands.size();
  for (int round = -3; round < rounds; ++round) {
    const std::size_t first = static_cast<std::size_t>(round + 3) % n;
    for (std::size_t k = 0; k < n; ++k) {
      Command& c = commands[(first + k) % n];
      const double s = run_once(c);
      if (round >= 0) c.seconds.push_back(s);
    }
  }
  std::map<std::string, const Command*> by_name;
  for (const Command& c : commands) by_name[c.name] = &c;
  std::printf("| run | median | lowest | highest | peak RSS |\n|---|---:|---:|---:|---:|\n");
  for (const Command& c : commands) {
    std::printf("| %s | %s | %s | %s | %.1f MiB |\n", c.name.c_str(), ms(quantile(c.seconds, 0.5)).c_str(),
                ms(quantile(c.seconds, 0.0)).c_str(), ms(quantile(c.seconds, 1.0)).c_str(),
                static_cast<double>(c.peak_kib) / 1024.0);
  }
  if (!ratios.empty()) {
    std::printf("\n| ratio | median of the rounds | middle half |\n|---|---:|---:|\n");
  }
  for (const Ratio& r : ratios) {
    const auto a = by_name.find(r.name);
    const auto b = by_name.find(r.over);
    if (a == by_name.end() || b == by_name.end()) {
      std::fprintf(stderr, "paired: no command %s or %s\n", r.name.c_str(), r.over.c_str());
      return 2;
    }
    std::vector<double> each;
    for (std::size_t i = 0; i < a->second->seconds.size(); ++i) {
      each.push_back(a->second->seconds[i] / b->second->seconds[i]);
    }
    std::printf("| %s / %s | %.3f | %.3f - %.3f |\n", r.name.c_str(), r.over.c_str(), quantile(each, 0.5),
                quantile(each, 0.25), quantile(each, 0.75));
  }
  return 0;
}
