// A plugin for the emulator that counts the guest instructions that a piece of work runs, the same on every
// run of it, whatever the computer's load. It is given `socket=PATH`, and answers whoever connects there with
// three totals: all instructions so far, those run up to the last character that the guest read from its
// serial port, and those up to the last one that it wrote there. A command's work lies between the Enter
// key that starts it and the last character of the prompt after it, so it is counted from the guest's own
// steps, and not from the moments at which this side happened to look.
//
// What would still make one run differ from the next is the guest polling while the emulator's devices,
// which answer from threads of their own, have not yet answered: a frame from the network, a block from a
// disk. So the processor waits for a while after each notice that it gives a virtio device, long enough for
// the answer to be there at its first look. Run it with -icount, which ties the guest's clock to the
// instructions that it runs, so that neither that wait nor the computer's load moves its timers.
//
// The emulator's plugin interface is plain C, in its version 1; only what is used here is declared.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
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
bool qemu_plugin_mem_is_store(qemu_plugin_meminfo_t);

[[gnu::visibility("default")]] extern const int qemu_plugin_version;
[[gnu::visibility("default")]] int qemu_plugin_install(qemu_plugin_id_t, const qemu_info_t*, int, char**);
}

const int qemu_plugin_version = 1;

namespace {

// The "virt" machine's map. Firmware maps its devices one to one, as UEFI requires, so the guest's own
// addresses are these.
constexpr std::uint64_t SerialData = 0x0900'0000;  // the PL011's data register
constexpr std::uint64_t VirtioBase = 0x0A00'0000;
constexpr std::uint64_t VirtioSlotSize = 0x200;
constexpr std::uint64_t VirtioSlots = 32;
constexpr std::uint64_t VirtioQueueNotify = 0x50;  // the register's offset in a slot
constexpr useconds_t AnswerWait = 200;

// The machine has one processor. Each block adds its instructions as it starts, in the emulator's own code;
// its size is fixed when it is translated, so a block left half-way by an exception counts whole.
std::atomic<std::uint64_t> gInstructions{0};
std::atomic<std::uint64_t> gAtLastRead{0};
std::atomic<std::uint64_t> gAtLastWrite{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

void NoteAccess(unsigned int, qemu_plugin_meminfo_t Access, std::uint64_t Address, void*) {
  const bool IsStore = qemu_plugin_mem_is_store(Access);
  if (Address == SerialData) {
    (IsStore ? gAtLastWrite : gAtLastRead).store(gInstructions.load(std::memory_order_relaxed));
  } else if (IsStore && Address - VirtioBase < VirtioSlots * VirtioSlotSize &&
             Address % VirtioSlotSize == VirtioQueueNotify) {
    usleep(AnswerWait);
  }
}

void Instrument(qemu_plugin_id_t, qemu_plugin_tb* Block) {
  const std::size_t Count = qemu_plugin_tb_n_insns(Block);
  qemu_plugin_register_vcpu_tb_exec_inline(Block, QEMU_PLUGIN_INLINE_ADD_U64, &gInstructions, Count);
  for (std::size_t Index = 0; Index < Count; ++Index) {
    qemu_plugin_register_vcpu_mem_cb(qemu_plugin_tb_get_insn(Block, Index), NoteAccess,
                                     QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_MEM_RW, nullptr);
  }
}

// Answers each connection with the three totals in decimal, and closes it.
void Serve(int Listener) {
  for (;;) {
    const int Connection = accept(Listener, nullptr, nullptr);
    if (Connection < 0) {
      continue;
    }
    char Text[80];
    const int Length = std::snprintf(Text, sizeof(Text), "%llu %llu %llu\n",
                                     static_cast<unsigned long long>(gInstructions.load()),
                                     static_cast<unsigned long long>(gAtLastRead.load()),
                                     static_cast<unsigned long long>(gAtLastWrite.load()));
    (void)!write(Connection, Text, static_cast<std::size_t>(Length));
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
