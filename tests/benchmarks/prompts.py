"""Command prompts at which a command is typed, and timed from the Enter key to the next prompt."""

import ctypes
import json
import os
import re
import select
import socket
import subprocess
import time

import options
import project
import qemu
from console import CONTROL

TIMEOUT = 120
SHELL_PROMPT = "FS0:\\> "
INSTRUCTION_COUNTER = project.BUILD / "bench/bin/InstructionCounter.so"
HOST_SHELL = project.BUILD / "bench/bin/kestrane-host"


class Prompt:
    def __init__(self, command, prompt):
        self._prompt = prompt
        self._process = subprocess.Popen(
            command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, bufsize=0,
            preexec_fn=qemu.end_with_parent)

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        self._process.terminate()
        self._process.communicate()

    def run(self, command, expect="", dialogue=()):
        """Returns the seconds that the command took, and fails unless it printed `expect`.

        `dialogue` has pairs: a text that the command shows, and the keys that answer it.
        """
        self._type(command)
        self._read_until(command)
        start = self._clock()
        self._type("\r")
        self._converse(dialogue)
        output = self._read_until(self._prompt)
        seconds = self._clock() - start
        if expect not in _text(output):
            raise project.Failure(f"'{command}' did not print '{expect}':\n{_text(output)[-1000:]}")
        return seconds

    def output(self, command):
        """Returns what the command printed before the next prompt."""
        self._type(command)
        self._read_until(command)
        self._type("\r")
        return _text(self._read_until(self._prompt))

    def _start(self):
        """Gets to the first prompt."""
        self._converse([("Press ESC in", "\x1b"), ("Shell> ", "fs0:\r"), (SHELL_PROMPT, "")])

    def _clock(self):
        return time.monotonic()

    def _converse(self, dialogue):
        for text, keys in dialogue:
            self._read_until(text)
            self._type(keys)

    def _type(self, keys):
        self._process.stdin.write(keys.encode())

    def _read_until(self, text):
        """Only the end of the output is searched, so that long output costs this side no more than short."""
        output = bytearray()
        deadline = time.monotonic() + TIMEOUT
        searched = 0
        while text not in _text(output[max(searched - 2048, 0):]):
            searched = len(output)
            ready = select.select([self._process.stdout], [], [], max(deadline - time.monotonic(), 0))[0]
            if not ready or not (data := os.read(self._process.stdout.fileno(), 1 << 16)):
                raise project.Failure(f"'{text}' did not appear:\n{_text(output)[-1000:]}")
            output += self._taken(data)
        return output

    def _taken(self, data):
        """What the prompt keeps of the data that came."""
        return data


class HostShell(Prompt):
    """The Shell as a Linux process. It sleeps while it waits, so its processor time is the command's alone."""

    def __init__(self, volume):
        super().__init__([project.built(HOST_SHELL), "--volume", volume], SHELL_PROMPT)
        self._processor_clock = ctypes.c_int()
        ctypes.CDLL(None).clock_getcpuclockid(self._process.pid, ctypes.byref(self._processor_clock))

    def _clock(self):
        return time.clock_gettime(self._processor_clock.value)


class QemuShell(Prompt):
    """The Shell on the machine of ./run. `volume` shows the changes once the prompt has been left.

    On a machine made by `counting_instructions`, `instructions` gives the guest instructions that a command ran.
    """

    def __init__(self, volume, *more_options, machine=qemu.Machine, prompt=SHELL_PROMPT):
        workspace = volume.with_name(f"{volume.name}-machine")
        workspace.mkdir()
        self._machine = machine(options.parse([str(word) for word in ("--volume", volume, *more_options)]), workspace)
        super().__init__(self._machine.command(), prompt)

    def __exit__(self, *_):
        super().__exit__()
        self._machine.bring_back()

    def instructions(self, command, expect=""):
        """From the guest's read of the Enter key to its write of the last character of the next prompt."""
        read, written = self._marks_around(command, expect)
        return written[0] - read[0]

    def work(self, command, expect=""):
        """The same less the instructions that polled the network for an answer that had not yet come, which
        follow the computer's load; and the polls among them that found no frame."""
        self._machine.watch_network()
        read, written = self._marks_around(command, expect)
        instructions, waited, polls = (after - before for after, before in zip(written, read))
        return instructions - waited, polls

    def _marks_around(self, command, expect):
        self.run(command, expect)
        # The prompt has been read, but the guest may have more to write after it, such as the cursor's place.
        marks = self._machine.instruction_marks()
        while (later := self._machine.instruction_marks()) != marks:
            marks = later
        return marks


def counting_instructions(machine=qemu.Machine):
    """The machine under the emulator's plugin of tests/benchmarks/instruction_counter, with the guest's clock
    tied to its instructions (two nanoseconds each), as that plugin needs."""

    class CountingMachine(machine):
        def command(self):
            self._counter = self._workspace / "instructions"
            self._monitor = self._workspace / "monitor"
            plugin = project.built(INSTRUCTION_COUNTER)
            return super().command() + ["-icount", "shift=1", "-plugin", f"{plugin},socket={self._counter}",
                                        "-qmp", f"unix:{self._monitor},server=on,wait=off"]

        def instruction_marks(self):
            """The totals at the guest's last read from its serial port, and at its last write there: each the
            instructions so far, those that polled the network for an answer, and the polls that found none."""
            time.sleep(0.05)
            totals = self._ask_counter()
            return tuple(totals[1:4]), tuple(totals[4:7])

        def watch_network(self):
            """Tells the counter where the network device's rings lie, which the guest set up once it started."""
            self._ask_counter("watch " + " ".join(f"{ring:x}" for ring in _used_rings(self._monitor)))

        def _ask_counter(self, request=""):
            with socket.socket(socket.AF_UNIX) as connection:
                connection.connect(str(self._counter))
                connection.sendall(f"{request}\n".encode())
                return list(map(int, connection.makefile().read().split()))

    return CountingMachine


def _used_rings(monitor):
    """The guest addresses of the used rings of the network device's queues, received and sent, as the emulator's
    monitor gives them."""
    with socket.socket(socket.AF_UNIX) as connection:
        connection.connect(str(monitor))
        stream = connection.makefile("rw")

        def ask(command, **arguments):
            stream.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
            stream.flush()
            while "return" not in (answer := json.loads(stream.readline())):
                if "error" in answer:
                    raise project.Failure(f"the emulator's monitor refused {command}: {answer['error']}")
            return answer["return"]

        stream.readline()  # its greeting
        ask("qmp_capabilities")
        device = next(found["path"] for found in ask("x-query-virtio") if found["name"] == "virtio-net")
        return [ask("x-query-virtio-queue-status", path=device, queue=queue)["vring-used"] for queue in (0, 1)]


class CountingShell(QemuShell):
    """The Shell on a platform that counts the calls into the firmware, and tells their total whenever the Shell
    waits for a key (tests/benchmarks/counting_platform)."""

    def __init__(self, volume, *more_options):
        class Machine(qemu.Machine):
            platform = qemu.IMAGES / "tests/CountingPlatform.efi"

        super().__init__(volume, *more_options, machine=Machine)
        self._report = re.compile(rb"\x1b_%s (\w+) ([0-9A-F]+)\x1b\\" % self._machine.token.encode())
        self._unfinished = b""
        self._calls = None
        self._has_waited = False

    def count(self, command, expect=""):
        """The calls made from the wait before the command to the wait after it, typing the command included."""
        before = self._settle()
        self.run(command, expect)
        return self._settle() - before

    def _taken(self, data):
        """Takes the reports out, since one comes whenever a key is awaited, between the characters of an echo."""
        data = self._report.sub(self._note, self._unfinished + data)
        # A report may be cut anywhere, even after its first character. Whole ones are gone by now.
        start = data.find(b"\x1b_")
        if start == -1 and data.endswith(b"\x1b"):
            start = len(data) - 1
        self._unfinished, data = (data[start:], data[:start]) if start != -1 else (b"", data)
        return data

    def _note(self, report):
        event, value = report[1].decode(), int(report[2], 16)
        if event == "calls":
            self._calls = value
        elif event == "waiting":
            self._has_waited = True
        return b""

    def _settle(self):
        """The total at the prompt, once the platform has said that the Shell has waited there for a second."""
        self._has_waited = False
        deadline = time.monotonic() + TIMEOUT
        while not self._has_waited:
            ready = select.select([self._process.stdout], [], [], max(deadline - time.monotonic(), 0))[0]
            if not ready or not (data := os.read(self._process.stdout.fileno(), 1 << 16)):
                raise project.Failure("the Shell did not come back to its prompt")
            self._taken(data)
        if self._calls is None:
            raise project.Failure("the counting platform reported nothing")
        return self._calls


class UBootShell(QemuShell):
    """The same machine, stopped at U-Boot's own prompt, with `variables` in its environment."""

    def __init__(self, volume, *more_options, machine=qemu.Machine, **variables):
        class Machine(machine):
            def environment(self):
                return {**super().environment(), "bootcmd": "virtio scan", **variables}

        super().__init__(volume, *more_options, machine=Machine, prompt="=> ")

    def _start(self):
        self._read_until(self._prompt)


def _text(output):
    return CONTROL.sub(b"", output).decode(errors="replace")
