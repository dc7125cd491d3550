#include "fuzz/copied_run.h"

#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "fuzz/failure_count.h"
#include "fuzz/fuzzer_feedback.h"
#include "fuzz/huge_pages.h"
#include "fuzz/kept_folders.h"
#include "host/temporary_folder.h"

// Absent from a build without the sanitizer.
#pragma weak __sanitizer_purge_allocator
#pragma weak __sanitizer_set_death_callback
#pragma weak __sanitizer_print_stack_trace
extern "C" void __sanitizer_purge_allocator();
extern "C" void __sanitizer_print_stack_trace();
extern "C" void __sanitizer_set_death_callback(void (*Callback)());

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

std::vector<std::filesystem::path> TemporaryFolders() {
  std::vector<std::filesystem::path> Folders;
  for (const host::TemporaryFolder* Made : host::TemporaryFolder::Existing()) {
    Folders.push_back(Made->Folder());
  }
  return Folders;
}

}  // namespace

CopiedRuns::CopiedRuns(Body Run)
    : mRun(std::move(Run)), mFolders(std::make_unique<KeptFolders>(TemporaryFolders())) {
  TestFailuresSoFar();  // from here on
  // A child that died before its input came must not take this process with it.
  std::signal(SIGPIPE, SIG_IGN);
}

CopiedRuns::~CopiedRuns() { StopKeeper(); }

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
  FuzzerFeedback::Only().Remember();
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
  // Asked by a parent that has waited too long for it.
  std::signal(SIGQUIT, [](int) {
    if (&__sanitizer_print_stack_trace != nullptr) {
      __sanitizer_print_stack_trace();
    }
    _exit(EXIT_FAILURE);
  });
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
  const std::size_t FailuresBefore = TestFailuresSoFar();
  bool Succeeded = false;
  try {
    mRun(Bytes);
    Succeeded = TestFailuresSoFar() == FailuresBefore;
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
  const auto Began = std::chrono::steady_clock::now();
  std::erase_if(mEnding, [](pid_t Ending) { return waitpid(Ending, nullptr, WNOHANG) != 0; });
  if (const std::size_t Objects = LoadedObjects(); Objects != mObjects || !mSpare) {
    // What is loaded has changed the feedback's layout, which a keeper made before knows nothing of.
    StopKeeper();
    mObjects = Objects;
    FuzzerFeedback::Only().Survey();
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

  if (IsGiven && !AnswersInTime(Current, Began)) {
    ShowWhereItHangs(Current);
    mFolders->PutBack();
    // The fuzzer's report of the hang, with this process's stack, ends it in the meantime.
    std::this_thread::sleep_for(sHangLimit->Grace);
    std::cerr << "the input hung in its copy of the machine\n";
    return false;
  }
  char Said = 0;
  const bool IsAnswered = IsGiven && ReadAll(Current.Answer, &Said, 1);
  const bool Passes = (Said & Passed) != 0;
  const bool IsTaken =
      !IsAnswered || FuzzerFeedback::Only().Take(Current.Id, Passes && (Said & SameObjects) != 0);
  const int Error = errno;
  constexpr char End = 0;
  WriteAll(Current.Input, &End, 1);
  Drop(Current);
  mFolders->PutBack();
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

// Whether the child answers before it has run for the limit, counted from when its run was asked for.
bool CopiedRuns::AnswersInTime(const Child& Running, std::chrono::steady_clock::time_point Began) const {
  if (!sHangLimit) {
    return true;
  }
  const auto Deadline = Began + sHangLimit->After;
  for (;;) {
    const auto Left =
        std::chrono::ceil<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    if (Left.count() <= 0) {
      return false;
    }
    pollfd Answer{.fd = Running.Answer, .events = POLLIN};
    const int Ready = poll(&Answer, 1, static_cast<int>(Left.count()));
    // An answer, or a child that has ended, is read as usual; so is one that cannot be waited for here.
    if (Ready > 0 || (Ready < 0 && errno != EINTR)) {
      return true;
    }
  }
}

// The child prints its stack as it ends. Its output comes before the fuzzer's report of this process's.
void CopiedRuns::ShowWhereItHangs(const Child& Hanging) {
  const auto Waited = std::chrono::duration_cast<std::chrono::duration<double>>(sHangLimit->After);
  std::cerr << "the input has run for " << Waited.count()
            << " s in its copy of the machine, which was here:\n"
            << std::flush;
  kill(Hanging.Id, SIGQUIT);
  // Printing a stack takes the symbolizer a few seconds at most; a child that has blocked the signal is
  // ended without it.
  constexpr auto LongestPrint = std::chrono::seconds(30);
  const auto Asked = std::chrono::steady_clock::now();
  while (waitpid(Hanging.Id, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - Asked > LongestPrint) {
      kill(Hanging.Id, SIGKILL);
      waitpid(Hanging.Id, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(Hanging.Input);
  close(Hanging.Answer);
}
