#include "base/plot_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "base/console.h"
#include "base/files.h"
#include "base/interruption.h"
#include "base/sink.h"
#include "base/stop.h"

namespace treeplot {

namespace {

// The folder part of a path ("." for a bare name) and the last part.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
std::string last_part_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link resolved, so that the temporary file is
// made beside the file itself and the move replaces the file, not the link.
std::string resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : path;
}

// The longest name the folder takes for one entry.
std::size_t longest_name_in(const std::string& folder) {
  errno = 0;
  const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<std::size_t>(most) : std::size_t{NAME_MAX};
}

// The hidden name of attempt `attempt` at a temporary file beside
// `target`: the plot file's name, hidden, with the process and the attempt
// number after it; a long plot-file name is cut short in it so that the
// whole fits the folder's longest name (`most`). Empty when nothing fits.
std::string temporary_name(const std::string& target, std::size_t most, int attempt) {
  const std::string own = last_part_of(target);
  const std::string tail =
      ".treeplot-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
  if (most < tail.size() + 2) return std::string();
  // Cut on a whole UTF-8 character, so the hidden name stays readable.
  std::size_t keep = std::min(own.size(), most - tail.size() - 1);
  while (keep > 0 && keep < own.size() && (static_cast<unsigned char>(own[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  return folder_of(target) + "/." + own.substr(0, keep) + tail;
}

// Makes a new temporary file beside `target`, readable and writable by its
// owner alone until the run gives it its final permissions: a plot meant to
// be private is never open to others, not even for the moment between its
// making and its chmod. Returns the descriptor, or -1.
int make_temporary(const std::string& target, std::string& temp_name) {
  const std::size_t most = longest_name_in(folder_of(target));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = temporary_name(target, most, attempt);
    if (temp_name.empty()) break;
    // Armed before the file is there: a signal that comes while it is
    // made is delivered the moment the making returns, and in a batch of
    // thousands of files that moment comes.
    if (!making_temporary(temp_name)) break;
    const int fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    made_temporary(fd >= 0);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  temp_name.clear();
  return -1;
}

// A descriptor's own file, as a name that linkat follows to it.
std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether this process can give a nameless file a name: linkat reaches the
// file through /proc/self/fd (a link by the descriptor alone takes a
// privilege a run does not have).
bool can_name_nameless_files() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Makes a file with no name in `target`'s folder, private to its owner as
// a named temporary file is; -1 when the folder or its file system does
// not make such files, or the process could not name it afterwards.
int make_nameless(const std::string& target) {
#ifdef O_TMPFILE
  if (!can_name_nameless_files()) return -1;
  return ::open(folder_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
#else
  (void)target;
  return -1;
#endif
}

// Gives the nameless file `fd` a hidden temporary name beside `target`
// (the target's name was taken meanwhile: the finished file is moved onto
// it, as a named temporary file is). Fills temp_name; false when no name
// could be given, with errno saying why.
bool name_hidden(int fd, const std::string& target, std::string& temp_name) {
  const std::size_t most = longest_name_in(folder_of(target));
  const std::string from = descriptor_path(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = temporary_name(target, most, attempt);
    if (temp_name.empty()) break;
    if (!making_temporary(temp_name)) break;
    const bool named =
        ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp_name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    const int error = errno;
    made_temporary(named);
    if (named) return true;
    errno = error;
    if (error != EEXIST) break;
  }
  temp_name.clear();
  return false;
}

// The permission bits a file made now gets from a mode of 0666: the umask,
// read where the system shows it, so that it is never changed, not even for
// a moment. The program never changes its umask, so it is read once (a
// batch makes thousands of files).
mode_t read_new_file_mode() {
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      unsigned int value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
  }
  return static_cast<mode_t>(0666 & ~mask);
}
mode_t new_file_mode() {
  static const mode_t mode = read_new_file_mode();
  return mode;
}

// files now hold the open plot file `f`: written to `temp_name` and moved
// onto `target` when the run has succeeded (both empty: written directly),
// or written in place.
void hold_plot_file(RunFiles& files, std::FILE* f, std::string temp_name, std::string target,
                    bool in_place, FileIdentity identity) {
  files.plot_file = f;
  files.plot_temp_name = std::move(temp_name);
  files.plot_file_target = std::move(target);
  files.plot_in_place = in_place;
  files.plot_identity = identity;
  files.plot_nameless = false;
  files.plot_temp_identity =
      files.plot_temp_name.empty() ? FileIdentity{} : identity_of_stream(files.plot_file);
  remove_on_signal(files.plot_temp_name);
}

// A stream over the descriptor; null, with the descriptor closed, when no
// stream can be made of it.
std::FILE* stream_over(int fd) {
  std::FILE* f = ::fdopen(fd, "w");
  if (f == nullptr) ::close(fd);
  return f;
}

// One attempt at the name; true when files now hold the open plot file.
bool try_plot_file(RunFiles& files, const std::string& name) {
  struct stat st {};
  const bool exists = ::stat(name.c_str(), &st) == 0;
  const bool missing = !exists && errno == ENOENT;
  struct stat link {};
  const bool dangling_link = missing && ::lstat(name.c_str(), &link) == 0;
  if ((exists && S_ISREG(st.st_mode)) || (missing && !dangling_link)) {
    // A file that is there must be writable now, as the run would find
    // when it replaces it; opening it without O_TRUNC changes nothing.
    int existing = -1;
    if (exists) {
      existing = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (existing < 0) return false;
    }
    if (missing && files.nameless_new_file) {
      const int fd = make_nameless(name);
      if (fd >= 0) {
        ::fchmod(fd, new_file_mode());
        std::FILE* f = stream_over(fd);
        if (f == nullptr) return false;
        hold_plot_file(files, f, "", name, false, FileIdentity{});
        files.plot_nameless = true;
        return true;
      }
      // Refused (a file system without such files): a named temporary.
    }
    const std::string target = exists ? resolved(name) : name;
    std::string temp_name;
    const int fd = make_temporary(target, temp_name);
    if (fd >= 0) {
      if (exists) {
        ::close(existing);
        // The replacement keeps the old file's owner, where the run may set
        // it, and then its permissions (a change of owner clears the
        // set-user bits).
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* not ours to give */ }
        ::fchmod(fd, st.st_mode & 07777);
      } else {
        ::fchmod(fd, new_file_mode());
      }
      std::FILE* f = stream_over(fd);
      if (f == nullptr) {
        ::unlink(temp_name.c_str());
        remove_on_signal("");
        return false;
      }
      hold_plot_file(files, f, temp_name, target, false,
                     exists ? identity_of_name(name) : FileIdentity{});
      return true;
    }
    // A folder where no new file can be made: a file already there that
    // may be written is written in place. It is kept as it is; the
    // drawing's bytes reach it only when the run has succeeded.
    if (!exists) return false;
    std::FILE* f = stream_over(existing);
    if (f == nullptr) return false;
    hold_plot_file(files, f, "", "", true, identity_of_stream(f));
    return true;
  }
  std::FILE* f = std::fopen(name.c_str(), "w");
  if (f == nullptr) return false;
  hold_plot_file(files, f, "", "", false, identity_of_stream(f));
  return true;
}

// The stop for a temporary file that another process renamed or replaced.
RunStop replaced_temporary_error(const RunFiles& files) {
  return RunStop("\nCannot write the plot file " + files.plot_file_name + ": its temporary file " +
                     files.plot_temp_name +
                     " was replaced by another file while the run lasted; nothing has been "
                     "moved into its place.\n",
                 bad_input_status);
}

}  // namespace

FileIdentity GuardedInput::file() const {
  return identity.known ? identity : identity_of_name(name);
}

const GuardedInput* guarded_input_named(const std::string& name,
                                        const std::vector<GuardedInput>& inputs) {
  const FileIdentity id = identity_of_name(name);
  for (const GuardedInput& input : inputs) {
    if (id.same_as(input.file())) return &input;
  }
  return nullptr;
}

std::optional<std::string> plot_file_refusal(RunFiles& files, const std::string& name,
                                             const std::vector<GuardedInput>& inputs) {
  const GuardedInput* same = guarded_input_named(name, inputs);
  if (same != nullptr) return "it is the " + same->role;
  if (try_plot_file(files, name)) {
    files.plot_file_name = name;
    return std::nullopt;
  }
  return std::string();
}

void open_plot_file(Console& console, RunFiles& files, const std::string& default_name,
                    const std::string& program_name, const std::vector<GuardedInput>& inputs) {
  std::string name = default_name;
  for (;;) {
    console.flush();  // a FIFO's open waits: the question must be shown
    const std::optional<std::string> refusal = plot_file_refusal(files, name, inputs);
    if (!refusal) return;
    if (!refusal->empty()) {
      console.print("%s: can't write %s: %s\n", program_name.c_str(), name.c_str(),
                    refusal->c_str());
    } else {
      console.print("%s: can't write %s\n", program_name.c_str(), name.c_str());
    }
    name = ask_new_file_name(console);
  }
}

void reopen_plot_file_binary(RunFiles& files, const std::string& program_name) {
  const std::string& name = files.plot_file_name;
  // A file written in place must not be emptied before the run succeeds;
  // its stream already writes every byte unchanged.
  if (files.plot_in_place && files.plot_file != nullptr) return;
  const int fd = files.plot_file != nullptr ? ::fileno(files.plot_file) : -1;
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    // A FIFO, a device or a terminal: its bytes pass unchanged as they are.
    return;
  }
  // The file is emptied and written from its start through the descriptor
  // it was made with. Opening its name again could open another file: in a
  // folder others may write, the name can be turned into a link to any file
  // between the making and the reopening. On this platform text and binary
  // streams write the same bytes, so nothing else changes.
  bool emptied = fd >= 0 && std::fflush(files.plot_file) == 0;
  emptied = emptied && ::ftruncate(fd, 0) == 0 && std::fseek(files.plot_file, 0, SEEK_SET) == 0;
  if (!emptied) {
    throw RunStop(program_name + ": can't reopen " + name + " for binary output\n",
                  device_failure_status);
  }
}

void finish_plot_file(RunFiles& files) {
  // A nameless file is named through a second descriptor, kept past the
  // stream's close: the close's failure is the run's before any name is
  // given.
  int nameless = -1;
  if (files.plot_nameless && files.plot_file != nullptr) {
    nameless = ::dup(::fileno(files.plot_file));
    if (nameless < 0) throw plot_file_error(files.plot_file_name, errno);
  }
  struct Closing {
    int& fd;
    ~Closing() {
      if (fd >= 0) ::close(fd);
    }
  } closing{nameless};
  if (files.plot_file != nullptr) {
    std::FILE* f = files.plot_file;
    files.plot_file = nullptr;
    errno = 0;
    bool flushed = std::fflush(f) == 0;
    int flush_error = last_error();
    if (flushed && files.plot_in_place) {
      // The new bytes were written over the old ones from the start: what
      // is left beyond them goes.
      errno = 0;
      const long length = std::ftell(f);
      flushed = length >= 0 && ::ftruncate(::fileno(f), static_cast<off_t>(length)) == 0;
      flush_error = last_error();
    }
    errno = 0;
    const bool closed = std::fclose(f) == 0;
    const int close_error = last_error();
    if (!flushed) throw plot_file_error(files.plot_file_name, flush_error);
    if (!closed) throw plot_file_error(files.plot_file_name, close_error);
  }
  if (nameless >= 0) {
    files.plot_nameless = false;
    // The finished file gets its name in one step, only where no file has
    // it (linkat never replaces one), so it is this run's plot.
    if (::linkat(AT_FDCWD, descriptor_path(nameless).c_str(), AT_FDCWD,
                 files.plot_file_target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return;
    }
    if (errno != EEXIST) throw plot_file_error(files.plot_file_name, errno);
    // A file came under the name while the run lasted: the finished file
    // takes its place through a hidden name and a move, as a named
    // temporary file does.
    if (!name_hidden(nameless, files.plot_file_target, files.plot_temp_name)) {
      throw plot_file_error(files.plot_file_name, errno != 0 ? errno : EEXIST);
    }
    remove_on_signal(files.plot_temp_name);
    struct stat st {};
    if (::fstat(nameless, &st) == 0) {
      files.plot_temp_identity = FileIdentity{true, st.st_dev, st.st_ino};
    }
  }
  if (!files.plot_temp_name.empty()) {
    // In a folder that others may write, the temporary name can have been
    // given to another file (a link to anything) while the run lasted: the
    // move would then put that file in the plot file's place. Only the file
    // this run made and wrote is moved.
    const auto is_ours = [&](const std::string& path) {
      struct stat st {};
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
      return files.plot_temp_identity.known && files.plot_temp_identity.device == st.st_dev &&
             files.plot_temp_identity.inode == st.st_ino;
    };
    if (!is_ours(files.plot_temp_name)) throw replaced_temporary_error(files);
    if (::rename(files.plot_temp_name.c_str(), files.plot_file_target.c_str()) != 0) {
      throw plot_file_error(files.plot_file_name, errno);
    }
    if (!is_ours(files.plot_file_target)) {
      // Swapped between the look and the move: what now stands there is
      // not this run's plot, and the run does not say it is.
      files.plot_temp_name.clear();
      remove_on_signal("");
      throw replaced_temporary_error(files);
    }
    remove_on_signal("");  // the name now holds the finished plot
    files.plot_temp_name.clear();
  }
}

void writing_plot(FileSink& sink, const std::function<void()>& write) {
  const auto incomplete = [&] {
    return sink.name() +
           " is left incomplete: its folder takes no new file, so it was being "
           "written in place.\n";
  };
  try {
    write();
  } catch (const RunStop& stop) {
    if (!sink.wrote_in_place()) throw;
    throw RunStop(stop.message + incomplete(), stop.status);
  } catch (const std::bad_alloc&) {
    if (!sink.wrote_in_place()) throw;
    throw RunStop("Error allocating memory\n" + incomplete(), memory_status);
  }
}

}  // namespace treeplot
