// Linux: the tightest of the memory control groups' room and the system's.
//
// A group (cgroup v2 or v1, as the process's /proc/self/cgroup names it, at
// the folder /proc/self/mountinfo mounts its hierarchy on) leaves its limit
// less what it holds and cannot give back. Each ancestor limits its
// descendants too, so every folder from the group up to its hierarchy's
// mount counts. The system leaves the memory it can free (MemAvailable)
// plus the free swap.
//
// Each source is a few small files of the kernel's, read in microseconds.
// One that is not there or is withheld bounds nothing, but without
// /proc/meminfo the system's room is sysinfo's free memory and swap, and a
// file that could not be opened for want of a descriptor (EMFILE, ENFILE)
// or read leaves no room: the run then holds no more in memory, never more
// than its limit.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include "gap/platform/memory_budget.h"
#include "gap/platform/mountinfo.h"

namespace gap::detail {
namespace {

using Bytes = std::optional<std::uint64_t>;

// A limit at or above this is none: cgroup v1 writes "no limit" as its
// largest page count in bytes (about 2^63), far beyond any machine.
constexpr std::uint64_t no_limit = std::uint64_t{1} << 60;

// memory.stat's keys for a group's file cache, of one version.
struct Cache_Keys {
  std::string_view active;    // file pages on the active list
  std::string_view inactive;  // and on the inactive list
  std::string_view dirty;     // of those, not yet written,
  std::string_view writeback; // or being written
};

// What a group's files are named in one version of the control groups.
struct Group_Files {
  std::span<const char *const> limits; // the tightest counts
  const char *usage;
  const char *stat;
  Cache_Keys cache;
};

// memory.high throttles the group rather than killing it, which turns a
// sort into a crawl all the same.
constexpr const char *v2_limits[] = {"memory.max", "memory.high"};
constexpr Group_Files v2_files{
    v2_limits,
    "memory.current",
    "memory.stat",
    {"active_file", "inactive_file", "file_dirty", "file_writeback"}};
// v1's usage and its total_ statistics cover the group's descendants too,
// as v2's files always do.
constexpr const char *v1_limits[] = {"memory.limit_in_bytes"};
constexpr Group_Files v1_files{v1_limits,
                               "memory.usage_in_bytes",
                               "memory.stat",
                               {"total_active_file", "total_inactive_file",
                                "total_dirty", "total_writeback"}};

// The files of one reading of the budget, under a root ("" for the
// system's own): whether one of them could not be opened for want of a
// descriptor or memory, or could not be read.
struct Reading {
  std::string root;
  bool failed = false;
};

// Whether an open failed for want of a descriptor or memory, not because
// the file is missing or withheld (a sandbox's EACCES, which bounds
// nothing, as a missing file does).
bool out_of_descriptors(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// The whole of a small file; std::nullopt where it cannot be opened or
// read, with reading.failed set where a read failed or no descriptor or
// memory was left to open it.
std::optional<std::string> read_file(Reading &reading,
                                     const std::string &path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reading.failed = reading.failed || out_of_descriptors(errno);
    return std::nullopt;
  }
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = read(descriptor, block, sizeof block);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      close(descriptor);
      if (got < 0) {
        reading.failed = true;
        return std::nullopt;
      }
      return text;
    }
    text.append(block, static_cast<std::size_t>(got));
  }
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// A count of bytes as the kernel writes one, "max" for none; std::nullopt
// for anything else.
Bytes parse_bytes(std::string_view text) {
  text = trimmed(text);
  if (text == "max") {
    return no_limit;
  }
  std::uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The rest of the line that starts with key and a blank, in a file of such
// lines; std::nullopt where no line does.
std::optional<std::string_view> field(std::string_view text,
                                      std::string_view key) {
  for (std::size_t line = 0; line < text.size();) {
    const std::size_t end = std::min(text.find('\n', line), text.size());
    const std::string_view row = text.substr(line, end - line);
    if (row.size() > key.size() && row.substr(0, key.size()) == key &&
        (row[key.size()] == ' ' || row[key.size()] == '\t')) {
      return row.substr(key.size());
    }
    line = end + 1;
  }
  return std::nullopt;
}

Bytes file_bytes(Reading &reading, const std::string &path) {
  const auto text = read_file(reading, path);
  return text ? parse_bytes(*text) : std::nullopt;
}

// The group's file cache that the kernel drops before the group runs
// short: the clean pages of both file lists. An input read a second time
// moves to the active list, but reclaim refills the inactive list from the
// active one, so it goes as readily as one read once; only dirty pages and
// those under write-back must reach the disk first. tmpfs and shared memory
// sit on the anonymous lists and never count. v1 before Linux 4.2 counts no
// dirty pages per group (no total_dirty): there the inactive list alone,
// whose pages go first; without the lists, nothing.
std::uint64_t reclaimable(std::string_view stat, const Cache_Keys &keys) {
  const auto bytes = [&](std::string_view key) -> Bytes {
    const auto value = field(stat, key);
    return value ? parse_bytes(*value) : std::nullopt;
  };
  const Bytes inactive = bytes(keys.inactive);
  const Bytes active = bytes(keys.active);
  if (!inactive || !active) {
    return 0;
  }
  const Bytes dirty = bytes(keys.dirty);
  const Bytes writeback = bytes(keys.writeback);
  if (!dirty || !writeback) {
    return *inactive;
  }
  const std::uint64_t cache = *active + *inactive;
  const std::uint64_t unwritten = *dirty + *writeback;
  return cache > unwritten ? cache - unwritten : 0;
}

// What one group folder leaves: its tightest limit less what it holds and
// cannot give back, never below 0; std::nullopt where it sets no limit. A
// group whose usage cannot be read still bounds the run by its limit.
Bytes group_room(Reading &reading, const std::string &folder,
                 const Group_Files &files) {
  std::uint64_t limit = no_limit;
  for (const char *name : files.limits) {
    limit = std::min(
        limit, file_bytes(reading, folder + '/' + name).value_or(no_limit));
  }
  if (limit >= no_limit) {
    return std::nullopt;
  }
  const std::uint64_t usage =
      file_bytes(reading, folder + '/' + files.usage).value_or(0);
  const auto stat = read_file(reading, folder + '/' + files.stat);
  const std::uint64_t cache = stat ? reclaimable(*stat, files.cache) : 0;
  const std::uint64_t held = usage > cache ? usage - cache : 0;
  return limit > held ? limit - held : 0;
}

Bytes tighter(Bytes a, Bytes b) {
  if (!a || !b) {
    return a ? a : b;
  }
  return std::min(*a, *b);
}

// One hierarchy's mount: where it shows which part of the hierarchy.
struct Mount {
  std::string root;   // the hierarchy's folder at the mount point
  std::string folder; // the mount point
};

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

bool lists(std::string_view options, std::string_view option) {
  const auto parts = split(options, ',');
  return std::find(parts.begin(), parts.end(), option) != parts.end();
}

// The mounts of the memory hierarchy of a version: cgroup2's one hierarchy,
// or the cgroup v1 hierarchy with the memory controller.
std::vector<Mount> memory_mounts(std::string_view mountinfo, bool v2) {
  std::vector<Mount> mounts;
  for (const std::string_view line : split(mountinfo, '\n')) {
    // ID PARENT DEVICE ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS
    const auto fields = split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || fields.end() - dash < 4) {
      continue;
    }
    const bool memory = v2 ? dash[1] == "cgroup2"
                           : dash[1] == "cgroup" && lists(dash[3], "memory");
    if (memory) {
      mounts.push_back({mountinfo_path(fields[3]), mountinfo_path(fields[4])});
    }
  }
  return mounts;
}

// Whether the group folder's cgroup.procs lists this process.
bool holds_this_process(Reading &reading, const std::string &folder) {
  const auto procs = read_file(reading, folder + "/cgroup.procs");
  if (!procs) {
    return false;
  }
  const std::string pid = std::to_string(getpid());
  const auto lines = split(*procs, '\n');
  return std::find(lines.begin(), lines.end(), pid) != lines.end();
}

// The path ("/a/b") of the folder `levels` below `folder` whose `group`
// below it holds this process: a hierarchy mounted outside the process's
// cgroup namespace shows the namespace's root, `levels` below the mount,
// as "/" and the mount's root as "/.." that many times. Few folders: the
// search goes no deeper than those levels.
std::optional<std::string> namespace_root(Reading &reading,
                                          const std::string &folder,
                                          std::size_t levels,
                                          std::string_view group) {
  if (levels == 0) {
    return holds_this_process(reading, folder + std::string(group))
               ? std::optional<std::string>("")
               : std::nullopt;
  }
  const int descriptor =
      open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *const entries = descriptor < 0 ? nullptr : fdopendir(descriptor);
  if (entries == nullptr) {
    reading.failed = reading.failed || out_of_descriptors(errno);
    if (descriptor >= 0) {
      close(descriptor);
    }
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (const dirent *entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (entry->d_type == DT_DIR && name != "." && name != "..") {
      const std::string path = '/' + std::string(name);
      found = namespace_root(reading, folder + path, levels - 1, group);
      if (found) {
        found->insert(0, path);
        break;
      }
    }
  }
  closedir(entries);
  return found;
}

// How many times the mount's root climbs above the namespace's: "/..",
// "/../..", 0 for a root inside it.
std::size_t levels_above(std::string_view mount_root) {
  std::size_t levels = 0;
  while (mount_root.substr(0, 3) == "/.." &&
         (mount_root.size() == 3 || mount_root[3] == '/')) {
    mount_root.remove_prefix(3);
    ++levels;
  }
  return levels;
}

// Every folder from a group up to its hierarchy's mount point that shows
// it; none where no mount shows the group.
std::vector<std::string> group_folders(Reading &reading,
                                       std::string_view mountinfo,
                                       std::string_view group, bool v2) {
  const std::string_view below = group == "/" ? "" : group;
  for (const Mount &mount : memory_mounts(mountinfo, v2)) {
    const std::string point = reading.root + mount.folder;
    std::string_view base = mount.root == "/" ? std::string_view{} : mount.root;
    std::string path(group);
    if (const std::size_t levels = levels_above(mount.root); levels > 0) {
      const auto found = namespace_root(reading, point, levels, below);
      if (!found) {
        continue;
      }
      path = *found + std::string(below);
      base = {};
    }
    if (path.substr(0, base.size()) != base ||
        (path.size() > base.size() && path[base.size()] != '/')) {
      continue;
    }
    std::vector<std::string> folders{point};
    for (const std::string_view part :
         split(std::string_view(path).substr(base.size()), '/')) {
      if (!part.empty()) {
        folders.push_back(folders.back() + '/' + std::string(part));
      }
    }
    return folders;
  }
  return {};
}

// The room the process's memory groups leave, of both versions: a system
// may mount both, each with its own controllers.
Bytes groups_room(Reading &reading) {
  const auto cgroup = read_file(reading, reading.root + "/proc/self/cgroup");
  const auto mountinfo =
      read_file(reading, reading.root + "/proc/self/mountinfo");
  if (!cgroup || !mountinfo) {
    return std::nullopt;
  }
  Bytes room;
  for (const std::string_view line : split(*cgroup, '\n')) {
    // ID:CONTROLLERS:PATH, where v2's line is "0::PATH".
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos) {
      continue;
    }
    const std::string_view controllers =
        line.substr(first + 1, second - first - 1);
    const bool v2 = line.substr(0, first) == "0" && controllers.empty();
    if (!v2 && !lists(controllers, "memory")) {
      continue;
    }
    for (const std::string &folder :
         group_folders(reading, *mountinfo, line.substr(second + 1), v2)) {
      room =
          tighter(room, group_room(reading, folder, v2 ? v2_files : v1_files));
    }
  }
  return room;
}

// Without /proc/meminfo: the free memory, the buffers and the free swap, which
// leave out the page cache the system could free, so bound the run more
// tightly than MemAvailable would. sysinfo fails only for a bad address;
// were it to, nothing is known to be free.
Bytes sysinfo_room() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) {
    return 0;
  }
  return (std::uint64_t{info.freeram} + info.bufferram + info.freeswap) *
         info.mem_unit;
}

// MemAvailable plus SwapFree, which /proc/meminfo gives in kB; sysinfo's
// room where it cannot be read or the kernel is too old to estimate what
// it can free (before 3.14).
Bytes system_room(Reading &reading) {
  const auto meminfo = read_file(reading, reading.root + "/proc/meminfo");
  if (!meminfo) {
    return sysinfo_room();
  }
  const auto kilobytes = [&](std::string_view key) -> Bytes {
    const auto value = field(*meminfo, key);
    if (!value) {
      return std::nullopt;
    }
    const std::string_view text = trimmed(*value);
    return parse_bytes(text.substr(0, text.find(' ')));
  };
  const Bytes available = kilobytes("MemAvailable:");
  if (!available) {
    return sysinfo_room();
  }
  return (*available + kilobytes("SwapFree:").value_or(0)) * 1024;
}

} // namespace

Bytes memory_budget_under(const std::string &root) noexcept {
  try {
    Reading reading{root};
    const Bytes room = tighter(groups_room(reading), system_room(reading));
    return reading.failed ? 0 : room;
  } catch (const std::bad_alloc &) {
    return 0; // not even these few bytes were to be had
  }
}

Bytes memory_budget() noexcept { return memory_budget_under(""); }

} // namespace gap::detail
