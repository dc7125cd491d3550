#include "fuzz/copied_run.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <vector>

#include "host/temporary_folder.h"

// Absent from a build without the sanitizer.
#pragma weak __sanitizer_purge_allocator
#pragma weak __sanitizer_set_death_callback
#pragma weak __sanitizer_print_stack_trace
extern "C" void __sanitizer_purge_allocator();
extern "C" void __sanitizer_print_stack_trace();
extern "C" void __sanitizer_set_death_callback(void (*Callback)());

namespace fs = std::filesystem;

namespace {

// What a child's run taught libFuzzer: memory at the same addresses in both processes, which this process
// reads out of the child after its run and before it ends, so that the child copies nothing.
//
// The counters are the sections "__sancov_cntrs" of the program and of each image. libFuzzer keeps the
// recent comparisons in one object, fuzzer::TPC, beside what it has learnt since the child was made, so
// of that object only the parts that the child's run changed are taken: this process remembers what the
// object held when the child was made. A child that loaded an object of its own has changed the list of
// counters in it too, and gives nothing of it.
class Feedback {
public:
  // Finds the program's and the images' counters, as far as they are loaded.
  void Survey();
  // As the machine's keeper is made: what the comparisons of every child begin with.
  void Remember();
  // From a child that has run and not yet ended. False if its memory cannot be read.
  bool Take(pid_t Child, bool WithComparisons);

private:
  void Parse(const dl_phdr_info& Info);
  std::span<std::uint8_t> Start() { return mOwn.last(mComparisons.size()); }

  std::map<std::uintptr_t, std::vector<std::span<std::uint8_t>>> mObjects;
  std::vector<std::span<std::uint8_t>> mCounters;
  std::span<std::uint8_t> mComparisons;
  // What is read out of a child, and then what its comparisons began with. Only this process needs it.
  std::span<std::uint8_t> mOwn;
};

// Writes the pieces of To where Now differs from Then. A page that this process writes after a fork is
// copied first, so the rest is left alone.
void CopyChanges(const std::uint8_t* Now, const std::uint8_t* Then, std::span<std::uint8_t> To) {
  constexpr std::size_t Piece = 512;
  for (std::size_t Offset = 0; Offset < To.size(); Offset += Piece) {
    const std::size_t Size = std::min(Piece, To.size() - Offset);
    if (std::memcmp(Now + Offset, Then + Offset, Size) != 0) {
      std::memcpy(&To[Offset], Now + Offset, Size);
    }
  }
}

// The sections and symbols of an ELF file, as far as they are asked for.
class ElfFile {
public:
  static std::optional<ElfFile> Open(const std::string& Name) {
    std::ifstream File(Name, std::ios::binary);
    Elf64_Ehdr Header{};
    if (!File.read(reinterpret_cast<char*>(&Header), sizeof(Header)) ||
        std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 || Header.e_shentsize != sizeof(Elf64_Shdr)) {
      return std::nullopt;
    }
    ElfFile Elf;
    Elf.mFile = std::move(File);
    Elf.mSections.resize(Header.e_shnum);
    Elf.mFile.seekg(static_cast<std::streamoff>(Header.e_shoff));
    Elf.mFile.read(reinterpret_cast<char*>(Elf.mSections.data()),
                   static_cast<std::streamsize>(Elf.mSections.size() * sizeof(Elf64_Shdr)));
    if (!Elf.mFile || Header.e_shstrndx >= Elf.mSections.size()) {
      return std::nullopt;
    }
    Elf.mNames = Elf.Contents(Elf.mSections[Header.e_shstrndx]);
    return Elf;
  }

  const Elf64_Shdr* Section(std::string_view Name) {
    for (const Elf64_Shdr& Section : mSections) {
      if (Section.sh_name < mNames.size() && mNames.c_str() + Section.sh_name == Name) {
        return &Section;
      }
    }
    return nullptr;
  }

  // Its address and size.
  std::optional<Elf64_Sym> Symbol(std::string_view Name) {
    const Elf64_Shdr* Table = Section(".symtab");
    const Elf64_Shdr* Strings = Section(".strtab");
    if (Table == nullptr || Strings == nullptr) {
      return std::nullopt;
    }
    const std::string Symbols = Contents(*Table);
    const std::string Texts = Contents(*Strings);
    for (std::size_t Offset = 0; Offset + sizeof(Elf64_Sym) <= Symbols.size(); Offset += sizeof(Elf64_Sym)) {
      Elf64_Sym Symbol{};
      std::memcpy(&Symbol, &Symbols[Offset], sizeof(Symbol));
      if (Symbol.st_name < Texts.size() && Texts.c_str() + Symbol.st_name == Name) {
        return Symbol;
      }
    }
    return std::nullopt;
  }

private:
  ElfFile() = default;

  std::string Contents(const Elf64_Shdr& Section) {
    std::string Bytes(Section.sh_size, '\0');
    mFile.seekg(static_cast<std::streamoff>(Section.sh_offset));
    mFile.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return mFile ? Bytes : std::string();
  }

  std::ifstream mFile;
  std::vector<Elf64_Shdr> mSections;
  std::string mNames;
};

void Feedback::Survey() {
  dl_iterate_phdr(
      [](dl_phdr_info* Info, size_t, void* Self) {
        static_cast<Feedback*>(Self)->Parse(*Info);
        return 0;
      },
      this);
  mCounters.clear();
  std::size_t Size = 2 * mComparisons.size();
  for (const auto& [Base, Counters] : mObjects) {
    mCounters.insert(mCounters.end(), Counters.begin(), Counters.end());
    for (const std::span<std::uint8_t> Region : Counters) {
      Size += Region.size();
    }
  }
  if (!mOwn.empty()) {
    munmap(mOwn.data(), mOwn.size());
    mOwn = {};
  }
  if (Size > 0) {
    void* Made = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Made == MAP_FAILED || madvise(Made, Size, MADV_DONTFORK) != 0) {
      throw std::system_error(errno, std::generic_category(), "cannot map the feedback's memory");
    }
    mOwn = {static_cast<std::uint8_t*>(Made), Size};
  }
}

void Feedback::Parse(const dl_phdr_info& Info) {
  const auto [Found, IsNew] = mObjects.try_emplace(Info.dlpi_addr);
  if (!IsNew) {
    return;
  }
  const bool IsProgram = Info.dlpi_name == nullptr || *Info.dlpi_name == '\0';
  std::optional<ElfFile> File = ElfFile::Open(IsProgram ? "/proc/self/exe" : Info.dlpi_name);
  if (!File) {
    return;
  }
  if (const Elf64_Shdr* Counters = File->Section("__sancov_cntrs")) {
    Found->second.emplace_back(reinterpret_cast<std::uint8_t*>(Info.dlpi_addr + Counters->sh_addr),
                               Counters->sh_size);
  }
  if (IsProgram) {
    if (const std::optional<Elf64_Sym> Tracer = File->Symbol("_ZN6fuzzer3TPCE")) {
      mComparisons = {reinterpret_cast<std::uint8_t*>(Info.dlpi_addr + Tracer->st_value), Tracer->st_size};
    }
  }
}

void Feedback::Remember() { std::ranges::copy(mComparisons, Start().begin()); }

bool Feedback::Take(pid_t Child, bool WithComparisons) {
  std::vector<iovec> Wanted;
  for (const std::span<std::uint8_t> Region : mCounters) {
    Wanted.push_back({Region.data(), Region.size()});
  }
  WithComparisons = WithComparisons && !mComparisons.empty();
  if (WithComparisons) {
    Wanted.push_back({mComparisons.data(), mComparisons.size()});
  }
  const std::size_t Size = mOwn.size() - (WithComparisons ? 1 : 2) * mComparisons.size();
  const iovec Into{mOwn.data(), Size};
  // At most IOV_MAX pieces at a time; there are far fewer images than that.
  if (process_vm_readv(Child, &Into, 1, Wanted.data(), Wanted.size(), 0) != static_cast<ssize_t>(Size)) {
    return false;
  }
  const std::uint8_t* Next = mOwn.data();
  // The counters here were cleared for this run.
  for (const std::span<std::uint8_t> Region : mCounters) {
    CopyChanges(Next, Region.data(), Region);
    Next += Region.size();
  }
  if (WithComparisons) {
    CopyChanges(Next, Start().data(), mComparisons);
  }
  return true;
}

Feedback& TheFeedback() {
  static Feedback* Only = new Feedback;  // never destroyed, like libFuzzer's own state
  return *Only;
}

// A folder's contents, down to the times and the permissions, so that a volume over it looks the same.
// Any change to an entry gives it a new status time, which nothing can set.
struct FolderEntryState {
  fs::path Relative;
  bool IsDirectory;
  mode_t Mode;
  off_t Size;
  timespec Modified;
  timespec Changed;
  std::string Contents;
};
using FolderState = std::vector<FolderEntryState>;

bool operator==(const timespec& One, const timespec& Other) {
  return One.tv_sec == Other.tv_sec && One.tv_nsec == Other.tv_nsec;
}

// Parents before their children. Anything but files and directories is left out.
FolderState StateOf(const fs::path& Folder, bool WithContents) {
  FolderState State;
  const auto Note = [&](const fs::path& Path) {
    struct stat Status{};
    if (lstat(Path.c_str(), &Status) != 0 || (!S_ISDIR(Status.st_mode) && !S_ISREG(Status.st_mode))) {
      return;
    }
    FolderEntryState& Entry =
        State.emplace_back(Path.lexically_relative(Folder), S_ISDIR(Status.st_mode), Status.st_mode & 07777,
                           Status.st_size, Status.st_mtim, Status.st_ctim);
    if (WithContents && !Entry.IsDirectory) {
      std::ifstream File(Path, std::ios::binary);
      Entry.Contents.assign(std::istreambuf_iterator<char>(File), {});
    }
  };
  Note(Folder);
  std::error_code Ignored;
  for (auto It = fs::recursive_directory_iterator(Folder, Ignored); It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    Note(It->path());
  }
  return State;
}

bool IsSame(const FolderEntryState& One, const FolderEntryState& Other) {
  return One.Relative == Other.Relative && One.IsDirectory == Other.IsDirectory && One.Mode == Other.Mode &&
         One.Size == Other.Size && One.Modified == Other.Modified && One.Changed == Other.Changed;
}

// Removes what is new, writes again what has changed, and gives every entry that was touched its times and
// permissions. A directory is always touched, since its entries were.
void PutBack(const fs::path& Folder, FolderState& State) {
  const FolderState Now = StateOf(Folder, false);
  if (std::ranges::equal(Now, State, IsSame)) {
    return;
  }
  const auto Find = [](const FolderState& In, const fs::path& Relative) {
    return std::ranges::find(In, Relative, &FolderEntryState::Relative);
  };
  std::error_code Ignored;
  for (const FolderEntryState& Entry : std::views::reverse(Now)) {
    const auto Was = Find(State, Entry.Relative);
    if (Was == State.end() || Was->IsDirectory != Entry.IsDirectory) {
      const fs::path Path = Folder / Entry.Relative;
      fs::permissions(Path.parent_path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
      fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, Ignored);
      fs::remove_all(Path, Ignored);
    }
  }
  for (const FolderEntryState& Entry : State) {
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
  for (const FolderEntryState& Entry : std::views::reverse(State)) {
    if (const auto Is = Find(Now, Entry.Relative);
        !Entry.IsDirectory && Is != Now.end() && IsSame(*Is, Entry)) {
      continue;
    }
    const fs::path Path = Folder / Entry.Relative;
    const std::array Times{Entry.Modified, Entry.Modified};
    utimensat(AT_FDCWD, Path.c_str(), Times.data(), AT_SYMLINK_NOFOLLOW);
    chmod(Path.c_str(), Entry.Mode);
  }
  const FolderState Restored = StateOf(Folder, false);
  for (FolderEntryState& Entry : State) {
    if (const auto Is = Find(Restored, Entry.Relative); Is != Restored.end()) {
      Entry.Changed = Is->Changed;
    }
  }
}

// The tests' failures so far, in whichever test is running or outside of any.
class FailureCount : public testing::EmptyTestEventListener {
public:
  static std::size_t Now() {
    static FailureCount* Counter = [] {
      auto* Made = new FailureCount;
      testing::UnitTest::GetInstance()->listeners().Append(Made);
      return Made;
    }();
    return Counter->mCount;
  }

private:
  void OnTestPartResult(const testing::TestPartResult& Result) override { mCount += Result.failed() ? 1 : 0; }

  std::size_t mCount = 0;
};

// fork() copies the page table entry by entry, and the sanitizer's memory makes that the larger part of a
// run. A huge page is one entry for 512 pages, so this process's memory, where most of it is in use, is made
// of those. Memory that is reserved rather than used is left alone, or it would be filled.
void UseHugePages() {
#ifndef MADV_COLLAPSE
  constexpr int MADV_COLLAPSE = 25;  // Linux 6.1; older C libraries do not name it
#endif
  constexpr std::uintptr_t HugeSize = 2 << 20;
  constexpr std::uintptr_t PageSize = 4096;
  constexpr std::uintptr_t LargestRegion = std::uintptr_t{1} << 30;
  std::ifstream Maps("/proc/self/maps");
  for (std::string Line; std::getline(Maps, Line);) {
    std::uintptr_t Start = 0;
    std::uintptr_t End = 0;
    std::array<char, 5> Access{};
    unsigned long Inode = 0;  // NOLINT(google-runtime-int): as sscanf has it
    if (std::sscanf(Line.c_str(), "%lx-%lx %4s %*x %*x:%*x %lu", &Start, &End, Access.data(), &Inode) != 4 ||
        std::string_view(Access.data()) != "rw-p" || Inode != 0 || Line.contains('[') ||
        End - Start > LargestRegion) {
      continue;
    }
    const std::uintptr_t First = (Start + HugeSize - 1) / HugeSize * HugeSize;
    const std::uintptr_t Last = End / HugeSize * HugeSize;
    if (First >= Last) {
      continue;
    }
    std::vector<unsigned char> Resident((Last - First) / PageSize);
    if (mincore(reinterpret_cast<void*>(First), Last - First, Resident.data()) != 0) {
      continue;
    }
    for (std::uintptr_t Chunk = First; Chunk < Last; Chunk += HugeSize) {
      const auto Pages = std::span(Resident).subspan((Chunk - First) / PageSize, HugeSize / PageSize);
      if (std::ranges::count_if(Pages, [](unsigned char Page) { return (Page & 1) != 0; }) * 2 >
          static_cast<std::ptrdiff_t>(Pages.size())) {
        madvise(reinterpret_cast<void*>(Chunk), HugeSize, MADV_HUGEPAGE);
        madvise(reinterpret_cast<void*>(Chunk), HugeSize, MADV_COLLAPSE);
      }
    }
  }
}

}  // namespace

namespace {

std::size_t LoadedObjects() {
  std::size_t Count = 0;
  dl_iterate_phdr(
      [](dl_phdr_info*, size_t, void* Counted) { return ++*static_cast<std::size_t*>(Counted), 0; }, &Count);
  return Count;
}

bool ReadAll(int From, void* Data, std::size_t Size) {
  for (auto* Next = static_cast<char*>(Data); Size > 0;) {
    const ssize_t Read = read(From, Next, Size);
    if (Read <= 0 && !(Read < 0 && errno == EINTR)) {
      return false;
    }
    Next += std::max<ssize_t>(Read, 0);
    Size -= static_cast<std::size_t>(std::max<ssize_t>(Read, 0));
  }
  return true;
}

bool WriteAll(int To, const void* Data, std::size_t Size) {
  for (const auto* Next = static_cast<const char*>(Data); Size > 0;) {
    const ssize_t Written = write(To, Next, Size);
    if (Written < 0 && errno != EINTR) {
      return false;
    }
    Next += std::max<ssize_t>(Written, 0);
    Size -= static_cast<std::size_t>(std::max<ssize_t>(Written, 0));
  }
  return true;
}

// The child's ends of its two pipes, which go to the keeper beside one byte.
using PipeEnds = std::array<int, 2>;

class PipeEndsMessage {
public:
  PipeEndsMessage() {
    mMessage.msg_iov = &mData;
    mMessage.msg_iovlen = 1;
    mMessage.msg_control = mControl.data();
    mMessage.msg_controllen = mControl.size();
  }
  PipeEndsMessage(const PipeEndsMessage&) = delete;
  PipeEndsMessage& operator=(const PipeEndsMessage&) = delete;

  msghdr* Message() { return &mMessage; }

private:
  char mByte = 0;
  iovec mData{&mByte, 1};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(PipeEnds))> mControl{};
  msghdr mMessage{};
};

bool SendPipeEnds(int Socket, const PipeEnds& Ends) {
  PipeEndsMessage Message;
  cmsghdr* Header = CMSG_FIRSTHDR(Message.Message());
  Header->cmsg_level = SOL_SOCKET;
  Header->cmsg_type = SCM_RIGHTS;
  Header->cmsg_len = CMSG_LEN(sizeof(Ends));
  std::memcpy(CMSG_DATA(Header), Ends.data(), sizeof(Ends));
  return sendmsg(Socket, Message.Message(), 0) == 1;
}

std::optional<PipeEnds> ReceivePipeEnds(int Socket) {
  PipeEndsMessage Message;
  if (recvmsg(Socket, Message.Message(), MSG_CMSG_CLOEXEC) <= 0) {
    return std::nullopt;
  }
  const cmsghdr* Header = CMSG_FIRSTHDR(Message.Message());
  if (Header == nullptr || Header->cmsg_type != SCM_RIGHTS ||
      Header->cmsg_len != CMSG_LEN(sizeof(PipeEnds))) {
    return std::nullopt;
  }
  PipeEnds Ends{};
  std::memcpy(Ends.data(), CMSG_DATA(Header), sizeof(Ends));
  return Ends;
}

}  // namespace

struct CopiedRuns::Folder {
  fs::path Path;
  FolderState State;
};

CopiedRuns::CopiedRuns(Body Run) : mRun(std::move(Run)) {
  FailureCount::Now();
  // A child that died before its input came must not take this process with it.
  std::signal(SIGPIPE, SIG_IGN);
  for (const host::TemporaryFolder* Made : host::TemporaryFolder::Existing()) {
    mFolders.push_back({Made->Folder(), StateOf(Made->Folder(), true)});
  }
  mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  WatchFolders();
}

CopiedRuns::~CopiedRuns() {
  StopKeeper();
  if (mWatch >= 0) {
    close(mWatch);
  }
}

// Whatever may still be running ends when its input pipe closes, or with this process.
void CopiedRuns::Drop(const Child& Ended) {
  close(Ended.Input);
  close(Ended.Answer);
  mEnding.push_back(Ended.Id);
}

// The keeper is a copy of this process that makes the children, as this process was when the first input
// came, and then changes nothing: so its memory stays shared with every child, and libFuzzer's memory here
// stays this process's own. A fork() from here instead would share all of this process again each time,
// and each page that libFuzzer then wrote would be copied first.
void CopiedRuns::StartKeeper() {
  std::array<int, 2> Ends{};
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, Ends.data()) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make a socket pair");
  }
  // What the sanitizer holds back from reuse need not be copied, and in a child would be given back first.
  if (&__sanitizer_purge_allocator != nullptr) {
    __sanitizer_purge_allocator();
  }
  TheFeedback().Remember();
  std::cout.flush();
  std::fflush(nullptr);
  // Without the handlers that fork() runs: the sanitizer's lock and then walk all its tables, which costs
  // more than a run. No other thread here takes those locks.
  const pid_t Id = _Fork();
  if (Id < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot fork");
  }
  if (Id == 0) {
    close(Ends[0]);
    Keep(Ends[1]);
  }
  close(Ends[1]);
  mKeeper = Id;
  mKeeperSocket = Ends[0];
}

void CopiedRuns::StopKeeper() {
  if (mSpare) {
    Child Spare = *std::exchange(mSpare, std::nullopt);
    Spare.Id = Delivered();
    if (Spare.Id > 0) {
      Drop(Spare);
    } else {
      close(Spare.Input);
      close(Spare.Answer);
    }
  }
  if (mKeeper > 0) {
    close(std::exchange(mKeeperSocket, -1));
    mEnding.push_back(std::exchange(mKeeper, 0));
  }
  for (const pid_t Ending : mEnding) {
    waitpid(Ending, nullptr, 0);
  }
  mEnding.clear();
}

// Each request brings the child's ends of its two pipes. The child is made this process's brother, so
// that the parent can wait for it and it ends with the parent.
void CopiedRuns::Keep(int Socket) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  UseHugePages();
  for (;;) {
    const std::optional<PipeEnds> Pipes = ReceivePipeEnds(Socket);
    if (!Pipes) {
      _exit(EXIT_SUCCESS);  // this process has ended or stopped needing children
    }
    const auto Id = static_cast<pid_t>(syscall(SYS_clone, CLONE_PARENT | SIGCHLD, 0, 0, 0, 0));
    if (Id == 0) {
      close(Socket);
      Serve((*Pipes)[0], (*Pipes)[1]);
    }
    close((*Pipes)[0]);
    close((*Pipes)[1]);
    if (!WriteAll(Socket, &Id, sizeof(Id))) {
      _exit(EXIT_FAILURE);
    }
  }
}

// The keeper answers with the child's id once it has made it, which is read only when the child is given
// its input: so this process need not wait for the fork, which the keeper makes while the last child runs.
CopiedRuns::Child CopiedRuns::Order() {
  std::array<int, 2> Input{};
  std::array<int, 2> Answer{};
  if (pipe2(Input.data(), O_CLOEXEC) != 0 || pipe2(Answer.data(), O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make a pipe");
  }
  const bool IsSent = SendPipeEnds(mKeeperSocket, {Input[0], Answer[1]});
  close(Input[0]);
  close(Answer[1]);
  if (!IsSent) {
    close(Input[1]);
    close(Answer[0]);
    throw std::runtime_error("the keeper of the machine cannot make a copy of it");
  }
  return {0, Input[1], Answer[0]};
}

// The keeper answers in the order of the requests. Zero if it cannot answer.
pid_t CopiedRuns::Delivered() {
  pid_t Id = 0;
  return ReadAll(mKeeperSocket, &Id, sizeof(Id)) && Id > 0 ? Id : 0;
}

// The child waits for its input, runs it, answers, and ends once the parent has read what the run taught
// libFuzzer out of its memory. The parent need not wait for that memory to be taken apart.
void CopiedRuns::Serve(int Input, int Answer) {
  // It must not outlive a parent that libFuzzer has ended for a time-out.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // This copy was made before its input came, so libFuzzer's record of the input is another's: here a
  // failure only ends the copy, and the parent reports it and keeps the input. The sanitizer's own reports
  // still come, and an abort shows where it happened.
  for (const int Signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGXFSZ}) {
    std::signal(Signal, SIG_DFL);
  }
  for (const int Signal : {SIGABRT, SIGILL}) {
    std::signal(Signal, [](int Caught) {
      if (&__sanitizer_print_stack_trace != nullptr) {
        __sanitizer_print_stack_trace();
      }
      std::signal(Caught, SIG_DFL);
      std::raise(Caught);
    });
  }
  if (&__sanitizer_set_death_callback != nullptr) {
    __sanitizer_set_death_callback(nullptr);
  }
  const rlimit NoCore{0, 0};
  setrlimit(RLIMIT_CORE, &NoCore);

  std::uint64_t Size = 0;
  if (!ReadAll(Input, &Size, sizeof(Size))) {
    _exit(EXIT_SUCCESS);  // not needed after all
  }
  std::vector<std::uint8_t> Bytes(Size);
  if (!ReadAll(Input, Bytes.data(), Bytes.size())) {
    _exit(EXIT_FAILURE);
  }
  const std::size_t FailuresBefore = FailureCount::Now();
  bool Succeeded = false;
  try {
    mRun(Bytes);
    Succeeded = FailureCount::Now() == FailuresBefore;
  } catch (const std::exception& Thrown) {
    std::cerr << "the input threw: " << Thrown.what() << '\n';
  } catch (...) {
    std::cerr << "the input threw\n";
  }
  std::cout.flush();
  std::fflush(nullptr);
  // An object that this copy loaded has added to libFuzzer's list, which then must not be taken.
  const char Said =
      static_cast<char>((Succeeded ? Passed : 0) | (LoadedObjects() == mObjects ? SameObjects : 0));
  [[maybe_unused]] const ssize_t Sent = write(Answer, &Said, 1);
  // The parent's word to end.
  char Ended = 0;
  ReadAll(Input, &Ended, 1);
  _exit(Succeeded ? EXIT_SUCCESS : EXIT_FAILURE);
}

bool CopiedRuns::Run(ByteSpan Input) {
  std::erase_if(mEnding, [](pid_t Ending) { return waitpid(Ending, nullptr, WNOHANG) != 0; });
  if (const std::size_t Objects = LoadedObjects(); Objects != mObjects || !mSpare) {
    // What is loaded has changed the feedback's layout, which a keeper made before knows nothing of.
    StopKeeper();
    mObjects = Objects;
    TheFeedback().Survey();
    StartKeeper();
    mSpare = Order();
  }

  Child Current = *std::exchange(mSpare, std::nullopt);
  // The pipe holds the input until the child reads it.
  const std::uint64_t Size = Input.size();
  const bool IsGiven =
      WriteAll(Current.Input, &Size, sizeof(Size)) && WriteAll(Current.Input, Input.data(), Size);
  // The next one is made while this one runs.
  mSpare = Order();
  Current.Id = Delivered();
  if (Current.Id == 0) {
    close(Current.Input);
    close(Current.Answer);
    StopKeeper();
    throw std::runtime_error("the keeper of the machine cannot make a copy of it");
  }

  char Said = 0;
  const bool IsAnswered = IsGiven && ReadAll(Current.Answer, &Said, 1);
  const bool Passes = (Said & Passed) != 0;
  const bool IsTaken = !IsAnswered || TheFeedback().Take(Current.Id, Passes && (Said & SameObjects) != 0);
  const int Error = errno;
  constexpr char End = 0;
  WriteAll(Current.Input, &End, 1);
  Drop(Current);
  PutFoldersBack();
  if (!IsTaken) {
    std::cerr << "cannot read what the copy's run taught libFuzzer: " << std::strerror(Error) << '\n';
    return false;
  }
  if (IsAnswered && Passes) {
    if ((Said & SameObjects) == 0 && sRunsThatOpenedObjects++ == 0) {
      std::cerr << "a copy opened a shared object of its own, whose counters and comparisons libFuzzer never "
                   "sees: the target should open it before its first input\n";
    }
    return true;
  }
  int Status = 0;
  while (waitpid(Current.Id, &Status, 0) < 0 && errno == EINTR) {
  }
  mEnding.pop_back();
  if (WIFSIGNALED(Status)) {
    std::cerr << "the copy that ran the input died of signal " << WTERMSIG(Status) << '\n';
  } else {
    std::cerr << "the copy that ran the input failed, with status " << WEXITSTATUS(Status) << '\n';
  }
  return false;
}

// A change to an entry is seen in the directory that holds it, and one to a new directory in its parent.
void CopiedRuns::WatchFolders() {
  constexpr std::uint32_t Changes = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                    IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
  for (const Folder& Each : mFolders) {
    for (const FolderEntryState& Entry : Each.State) {
      if (Entry.IsDirectory && mWatch >= 0 &&
          inotify_add_watch(mWatch, (Each.Path / Entry.Relative).c_str(), Changes) < 0) {
        close(std::exchange(mWatch, -1));
      }
    }
  }
}

// Whether anything has happened in the folders since the last look. Without a watch, anything may have.
bool CopiedRuns::FoldersHaveChanged() {
  if (mWatch < 0) {
    return true;
  }
  bool HasEvents = false;
  alignas(inotify_event) std::array<char, 4096> Events{};
  while (read(mWatch, Events.data(), Events.size()) > 0) {
    HasEvents = true;
  }
  return HasEvents;
}

// Most runs change nothing there, and then the folders are not even looked at.
void CopiedRuns::PutFoldersBack() {
  if (!FoldersHaveChanged()) {
    return;
  }
  for (Folder& Each : mFolders) {
    PutBack(Each.Path, Each.State);
  }
  // A directory made again is another, and putting things back was seen too.
  WatchFolders();
  FoldersHaveChanged();
}
