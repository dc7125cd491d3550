/*
 * Records folders with their files' contents when constructed and repairs them on request. PutBack
 * first asks the inotify queue whether anything happened; if so, it compares each folder with its
 * record, removes, rewrites and restamps what differs, then sets the watches again and empties the
 * queue of the events that the repair itself caused. If inotify is not available, each PutBack
 * compares the folders instead.
 */
#include "fuzz/kept_folders.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <ranges>
#include <string>
#include <utility>

namespace fs = std::filesystem;

// Any change to an entry gives it a new status time, which nothing can set.
struct KeptFolders::Entry {
  fs::path Relative;
  bool IsDirectory;
  mode_t Mode;
  off_t Size;
  timespec Modified;
  timespec Changed;
  // Empty for directories and in a state taken without contents, so IsSame does not compare it.
  std::string Contents;
};

struct KeptFolders::Folder {
  fs::path Path;
  std::vector<Entry> State;
};

namespace {

using State = std::vector<KeptFolders::Entry>;

bool operator==(const timespec& One, const timespec& Other) {
  return One.tv_sec == Other.tv_sec && One.tv_nsec == Other.tv_nsec;
}

// Parents before their children. Anything but files and directories is left out.
State StateOf(const fs::path& Folder, bool WithContents) {
  State Entries;
  const auto Note = [&](const fs::path& Path) {
    struct stat Status{};
    // A symbolic link is not followed, so it is left out rather than recorded as what it points
    // to.
    if (lstat(Path.c_str(), &Status) != 0 || (!S_ISDIR(Status.st_mode) && !S_ISREG(Status.st_mode))) {
      return;
    }
    KeptFolders::Entry& Entry =
        Entries.emplace_back(Path.lexically_relative(Folder), S_ISDIR(Status.st_mode), Status.st_mode & 07777,
                             Status.st_size, Status.st_mtim, Status.st_ctim);
    if (WithContents && !Entry.IsDirectory) {
      std::ifstream File(Path, std::ios::binary);
      Entry.Contents.assign(std::istreambuf_iterator<char>(File), {});
    }
  };
  Note(Folder);
  std::error_code Ignored;
  // An error ends the walk instead of throwing; the state then holds what was noted up to there.
  for (auto It = fs::recursive_directory_iterator(Folder, Ignored); It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    Note(It->path());
  }
  return Entries;
}

bool IsSame(const KeptFolders::Entry& One, const KeptFolders::Entry& Other) {
  return One.Relative == Other.Relative && One.IsDirectory == Other.IsDirectory && One.Mode == Other.Mode &&
         One.Size == Other.Size && One.Modified == Other.Modified && One.Changed == Other.Changed;
}

// A directory is always touched, since its entries were.
void PutBackFolder(const fs::path& Folder, State& Kept) {
  const State Now = StateOf(Folder, false);
  if (std::ranges::equal(Now, Kept, IsSame)) {
    return;
  }
  const auto Find = [](const State& In, const fs::path& Relative) {
    return std::ranges::find(In, Relative, &KeptFolders::Entry::Relative);
  };
  std::error_code Ignored;
  // Children come before their parents here. An entry that changed between file and directory is
  // removed as well, since neither can be written over the other. Removing needs write permission
  // on the parent, so that is added first; the last pass over Kept sets the recorded modes again.
  for (const KeptFolders::Entry& Entry : std::views::reverse(Now)) {
    const auto Was = Find(Kept, Entry.Relative);
    if (Was == Kept.end() || Was->IsDirectory != Entry.IsDirectory) {
      const fs::path Path = Folder / Entry.Relative;
      fs::permissions(Path.parent_path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
      fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, Ignored);
      fs::remove_all(Path, Ignored);
    }
  }
  // Parents come first in Kept, so a directory exists again before the files in it are written.
  for (const KeptFolders::Entry& Entry : Kept) {
    const auto Is = Find(Now, Entry.Relative);
    const fs::path Path = Folder / Entry.Relative;
    if (Entry.IsDirectory) {
      fs::create_directory(Path, Ignored);
    } else if (Is == Now.end() || !IsSame(*Is, Entry)) {
      fs::permissions(Path.parent_path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
      fs::permissions(Path, fs::perms::owner_write, fs::perm_options::add, Ignored);
      std::ofstream(Path, std::ios::binary | std::ios::trunc) << Entry.Contents;
    }
  }
  // Children first, since a change below a directory gives it a new time.
  for (const KeptFolders::Entry& Entry : std::views::reverse(Kept)) {
    // Untouched files are skipped: setting even the same times or mode would give them a new
    // status time.
    if (const auto Is = Find(Now, Entry.Relative);
        !Entry.IsDirectory && Is != Now.end() && IsSame(*Is, Entry)) {
      continue;
    }
    const fs::path Path = Folder / Entry.Relative;
    // The access time is not recorded, so it is set to the modification time as well.
    const std::array Times{Entry.Modified, Entry.Modified};
    utimensat(AT_FDCWD, Path.c_str(), Times.data(), AT_SYMLINK_NOFOLLOW);
    chmod(Path.c_str(), Entry.Mode);
  }
  // The status time cannot be set back, so the record takes over the new one. Otherwise a file
  // repaired once would differ from its record at each later comparison and be written again every
  // time.
  const State Restored = StateOf(Folder, false);
  for (KeptFolders::Entry& Entry : Kept) {
    if (const auto Is = Find(Restored, Entry.Relative); Is != Restored.end()) {
      Entry.Changed = Is->Changed;
    }
  }
}

}  // namespace

KeptFolders::KeptFolders(const std::vector<fs::path>& Folders) {
  for (const fs::path& Path : Folders) {
    mFolders.push_back({Path, StateOf(Path, true)});
  }
  // Without blocking, a read from an empty queue fails at once, which is what ends the loop in
  // HaveChanged.
  mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  Watch();
}

KeptFolders::~KeptFolders() {
  if (mWatch >= 0) {
    close(mWatch);
  }
}

void KeptFolders::PutBack() {
  if (!HaveChanged()) {
    return;
  }
  for (Folder& Each : mFolders) {
    PutBackFolder(Each.Path, Each.State);
  }
  // A directory made again is another, and putting things back was seen too.
  Watch();
  // Called only to empty the queue, so that the next PutBack sees just what happens after this
  // one.
  HaveChanged();
}

// A change to an entry is seen in the directory that holds it, and one to a new directory in its parent.
void KeptFolders::Watch() {
  constexpr std::uint32_t Changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
  for (const Folder& Each : mFolders) {
    for (const Entry& Kept : Each.State) {
      // Adding a directory that is watched already only updates its watch. If one directory cannot
      // be watched, the whole watch is given up, because changes there would be missed; from then
      // on HaveChanged says yes each time.
      if (Kept.IsDirectory && mWatch >= 0 &&
          inotify_add_watch(mWatch, (Each.Path / Kept.Relative).c_str(), Changes) < 0) {
        close(std::exchange(mWatch, -1));
      }
    }
  }
}

// Without a watch, anything may have happened.
bool KeptFolders::HaveChanged() {
  if (mWatch < 0) {
    return true;
  }
  bool HasEvents = false;
  alignas(inotify_event) std::array<char, 4096> Events{};
  // What the events say does not matter, only that there are some. Reading goes on until the queue
  // is empty, or leftovers would count as a change at the next call.
  while (read(mWatch, Events.data(), Events.size()) > 0) {
    HasEvents = true;
  }
  return HasEvents;
}
