// A plugin for the emulator that counts the guest instructions that a piece of work runs, the same on every
// run of it, whatever the computer's load. It is given `socket=PATH`, and answers whoever connects there with
// its totals: all instructions so far, and at the last character that the guest read from its serial port and
// at the last one that it wrote there, the instructions so far, those spent waiting for the network, and the
// polls that found nothing. A command's work lies between the Enter key that starts it and the last character
// of the prompt after it, so it is counted from the guest's own steps, and not from the moments at which this
// side happened to look.
//
// What would still make one run differ from the next is the guest polling while the emulator's devices,
// which answer from threads of their own, have not yet answered: a frame from the network, a block from a
// disk. So the processor waits for a while after each notice that it gives a virtio device, long enough for
// the answer to be there at its first look. Run it with -icount, which ties the guest's clock to the
// instructions that it runs, so that neither that wait nor the computer's load moves its timers.
//
// The network's answer may still come late, and then the guest polls until it is there, as often as the
// computer's load has it; the first poll that finds nothing holds the processor until the answer is there,
// for a few milliseconds at most, and those that still come are counted apart. A client that sends "watch
// RECEIVED SENT", the guest addresses of the used rings of the network device's two queues, has those polls
// counted apart: from a notice to any virtio device until the guest sees a new frame in the received ring,
// each look at either ring's index that finds it unchanged begins a stretch of waiting, which ends at the
// next look. A client that sends an empty line only asks.
//
// The emulator's plugin interface is plain C, in its version 1; only what is used here is declared.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

extern "C" {

using qemu_plugin_id_t = std::uint64_t;
using qemu_plugin_meminfo_t = std::uint32_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
struct qemu_info_t;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
enum qemu_plugin_mem_rw { QEMU_PLUGIN_MEM_R = 1, QEMU_PLUGIN_MEM_W, QEMU_PLUGIN_MEM_RW };
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
using qemu_plugin_vcpu_tb_trans_cb_t = void (*)(qemu_plugin_id_t, qemu_plugin_tb*);
using qemu_plugin_vcpu_mem_cb_t = void (*)(unsigned int, qemu_plugin_meminfo_t, std::uint64_t, void*);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t, qemu_plugin_vcpu_tb_trans_cb_t);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb*, qemu_plugin_op, void*, std::uint64_t);
void qemu_plugin_register_vcpu_mem_cb(qemu_plugin_insn*, qemu_plugin_vcpu_mem_cb_t, qemu_plugin_cb_flags,
                                      qemu_plugin_mem_rw, void*);
std::size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb*);
qemu_plugin_insn* qemu_plugin_tb_get_insn(const qemu_plugin_tb*, std::size_t);
std::uint64_t qemu_plugin_insn_vaddr(const qemu_plugin_insn*);
void* qemu_plugin_insn_haddr(const qemu_plugin_insn*);
bool qemu_plugin_mem_is_store(qemu_plugin_meminfo_t);
unsigned int qemu_plugin_mem_size_shift(qemu_plugin_meminfo_t);

[[gnu::visibility("default")]] extern const int qemu_plugin_version;
[[gnu::visibility("default")]] int qemu_plugin_install(qemu_plugin_id_t, const qemu_info_t*, int, char**);
}

const int qemu_plugin_version = 1;

namespace {

// The "virt" machine's map. Firmware maps its memory and devices one to one, as UEFI requires, so the guest's
// own addresses are these.
constexpr std::uint64_t SerialData = 0x0900'0000;  // the PL011's data register
constexpr std::uint64_t VirtioBase = 0x0A00'0000;
constexpr std::uint64_t VirtioSlotSize = 0x200;
constexpr std::uint64_t VirtioSlots = 32;
constexpr std::uint64_t VirtioQueueNotify = 0x50;  // the register's offset in a slot
constexpr std::uint64_t MemoryBase = 0x4000'0000;
constexpr std::uint64_t UsedIndexOffset = 2;  // of the index in a used ring, after its flags
constexpr useconds_t AnswerWait = 200;
constexpr useconds_t LateAnswerStep = 20;
constexpr useconds_t LateAnswerWait = 5000;  // at most, once after each notice

// The machine has one processor. Each block adds its instructions as it starts, in the emulator's own code;
// its size is fixed when it is translated, so a block left half-way by an exception counts whole.
std::atomic<std::uint64_t> gInstructions{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// Where the emulator holds the guest's memory, less its guest address; known from the first block run there.
std::atomic<std::uintptr_t> gMemoryShift{0};

enum Ring { Received, Sent, Rings };

// The rest is written on the processor's thread alone, and read by the one that answers.
struct Totals {
  std::uint64_t Instructions = 0;
  std::uint64_t Waited = 0;  // instructions spent polling for an answer
  std::uint64_t Polls = 0;   // looks at the received ring that found no new frame
};

struct Watch {
  std::atomic<std::uint64_t> Index[Rings]{};  // the guest addresses of the two indexes, or 0
  std::uint16_t Seen[Rings]{};
  bool Waiting = false;  // a notice was given, and no frame has come since
  bool HeldForLateAnswer = false;
  // Which ring's look, finding nothing while waiting, began the stretch that runs; `Rings` for none.
  Ring Stretch = Rings;
  std::uint64_t StretchStart = 0;
  std::uint64_t Waited = 0;  // in the stretches that have ended
  std::uint64_t Polls = 0;
};

Watch gWatch;
std::mutex gMarksLock;
Totals gAtLastRead;
Totals gAtLastWrite;

Totals Now() {
  const std::uint64_t Instructions = gInstructions.load(std::memory_order_relaxed);
  const std::uint64_t Open = gWatch.Stretch == Received ? Instructions - gWatch.StretchStart : 0;
  return {Instructions, gWatch.Waited + Open, gWatch.Polls};
}

std::uint16_t GuestWord(std::uint64_t Address) {
  std::uint16_t Value = 0;
  std::memcpy(&Value, reinterpret_cast<const void*>(gMemoryShift.load() + Address), sizeof(Value));
  return Value;
}

// The first look after a notice that finds no frame holds the processor until one has come, so that the
// guest polls once more at most, and its clock, which counts its instructions, runs on no further.
void HoldForLateAnswer(std::uint64_t Index, std::uint16_t Seen) {
  if (gWatch.HeldForLateAnswer) {
    return;
  }
  gWatch.HeldForLateAnswer = true;
  for (useconds_t Held = 0; Held < LateAnswerWait && GuestWord(Index) == Seen; Held += LateAnswerStep) {
    usleep(LateAnswerStep);
  }
}

// A stretch from a look at the received ring runs to the next look there, whatever the guest looks at
// between. One from a look at the sent ring is waiting only if the guest looks there again before it looks
// for a frame: so it is when it waits for the device to take a frame, and not when it only takes back what
// the device has finished with on its way to the received ring.
void NoteLook(Ring Looked) {
  const std::uint64_t Instructions = gInstructions.load(std::memory_order_relaxed);
  const std::uint64_t Index = gWatch.Index[Looked].load(std::memory_order_relaxed);
  const std::uint16_t Value = GuestWord(Index);
  const bool Changed = Value != gWatch.Seen[Looked];
  gWatch.Seen[Looked] = Value;
  if (gWatch.Stretch == Received && Looked == Sent) {
    return;
  }
  if (gWatch.Stretch == Looked) {
    gWatch.Waited += Instructions - gWatch.StretchStart;
  }
  if (!Changed && Looked == Received && gWatch.Waiting) {
    HoldForLateAnswer(Index, Value);
  }
  gWatch.Waiting = gWatch.Waiting && !(Changed && Looked == Received);
  gWatch.Stretch = gWatch.Waiting && !Changed ? Looked : Rings;
  gWatch.StretchStart = Instructions;
  gWatch.Polls += gWatch.Stretch == Received ? 1 : 0;
}

bool Covers(std::uint64_t Address, unsigned int Size, std::uint64_t Wanted) {
  return Wanted != 0 && Address <= Wanted && Wanted < Address + Size;
}

void NoteAccess(unsigned int, qemu_plugin_meminfo_t Access, std::uint64_t Address, void*) {
  const bool IsStore = qemu_plugin_mem_is_store(Access);
  if (Address == SerialData) {
    const std::lock_guard Lock(gMarksLock);
    (IsStore ? gAtLastWrite : gAtLastRead) = Now();
  } else if (IsStore && Address - VirtioBase < VirtioSlots * VirtioSlotSize &&
             Address % VirtioSlotSize == VirtioQueueNotify) {
    gWatch.Waiting = true;
    gWatch.HeldForLateAnswer = false;
    usleep(AnswerWait);
  } else if (!IsStore && gMemoryShift.load(std::memory_order_relaxed) != 0) {
    const unsigned int Size = 1U << qemu_plugin_mem_size_shift(Access);
    for (const Ring Looked : {Received, Sent}) {
      if (Covers(Address, Size, gWatch.Index[Looked].load(std::memory_order_relaxed))) {
        NoteLook(Looked);
      }
    }
  }
}

void Instrument(qemu_plugin_id_t, qemu_plugin_tb* Block) {
  const std::size_t Count = qemu_plugin_tb_n_insns(Block);
  if (gMemoryShift.load() == 0 && Count != 0) {
    const qemu_plugin_insn* First = qemu_plugin_tb_get_insn(Block, 0);
    const void* Held = qemu_plugin_insn_haddr(First);
    if (Held != nullptr && qemu_plugin_insn_vaddr(First) >= MemoryBase) {
      gMemoryShift = reinterpret_cast<std::uintptr_t>(Held) - qemu_plugin_insn_vaddr(First);
    }
  }
  qemu_plugin_register_vcpu_tb_exec_inline(Block, QEMU_PLUGIN_INLINE_ADD_U64, &gInstructions, Count);
  for (std::size_t Index = 0; Index < Count; ++Index) {
    qemu_plugin_register_vcpu_mem_cb(qemu_plugin_tb_get_insn(Block, Index), NoteAccess,
                                     QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_MEM_RW, nullptr);
  }
}

void TakeRequest(const char* Request) {
  unsigned long long ReceivedRing = 0;
  unsigned long long SentRing = 0;
  if (std::sscanf(Request, "watch %llx %llx", &ReceivedRing, &SentRing) == 2) {
    gWatch.Index[Received] = ReceivedRing + UsedIndexOffset;
    gWatch.Index[Sent] = SentRing + UsedIndexOffset;
  }
}

void Print(char*& Text, const char* End, const Totals& Marked) {
  Text += std::snprintf(Text, static_cast<std::size_t>(End - Text), " %llu %llu %llu",
                        static_cast<unsigned long long>(Marked.Instructions),
                        static_cast<unsigned long long>(Marked.Waited),
                        static_cast<unsigned long long>(Marked.Polls));
}

// Reads a line from each connection, answers it with the totals in decimal, and closes it.
void Serve(int Listener) {
  for (;;) {
    const int Connection = accept(Listener, nullptr, nullptr);
    if (Connection < 0) {
      continue;
    }
    char Request[128] = {};
    std::size_t Length = 0;
    while (Length + 1 < sizeof(Request) && read(Connection, Request + Length, 1) == 1 &&
           Request[Length] != '\n') {
      ++Length;
    }
    Request[Length] = '\0';
    TakeRequest(Request);
    char Text[256];
    char* End = Text + sizeof(Text) - 1;
    char* At = Text + std::snprintf(Text, sizeof(Text), "%llu",
                                    static_cast<unsigned long long>(gInstructions.load()));
    const std::lock_guard Lock(gMarksLock);
    Print(At, End, gAtLastRead);
    Print(At, End, gAtLastWrite);
    *At++ = '\n';
    (void)!write(Connection, Text, static_cast<std::size_t>(At - Text));
    close(Connection);
  }
}

}  // namespace

int qemu_plugin_install(qemu_plugin_id_t Id, const qemu_info_t*, int Count, char** Arguments) {
  constexpr std::string_view Prefix = "socket=";
  sockaddr_un Address{.sun_family = AF_UNIX, .sun_path = {}};
  const std::string_view Argument = Count == 1 ? Arguments[0] : "";
  if (!Argument.starts_with(Prefix) || Argument.size() - Prefix.size() >= sizeof(Address.sun_path)) {
    std::fputs("instruction counter: give it socket=PATH\n", stderr);
    return -1;
  }
  Argument.substr(Prefix.size()).copy(Address.sun_path, sizeof(Address.sun_path) - 1);
  const int Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
      listen(Listener, 4) != 0) {
    std::perror("instruction counter");
    return -1;
  }
  std::thread(Serve, Listener).detach();
  qemu_plugin_register_vcpu_tb_trans_cb(Id, Instrument);
  return 0;
}
