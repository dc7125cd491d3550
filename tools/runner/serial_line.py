"""Serves the machine's one serial line, and judges from what it carries how the run went.

Four parties write to it: U-Boot, the console, the images' debug port, and Platform.efi, whose reports
(platform/qemu/reporter.h) are meant for the runner alone.
"""

import os
import re
import select

from console import Terminal
from project import Failure

SIZE_QUERY = b"\x1b[6n"
UNFINISHED_SEQUENCE = re.compile(rb"\x1b(\[[0-?]{0,32}|_[ -~]{0,64}\x1b?)?\Z")
ASSERTION = re.compile(rb"ASSERT \[\w+\] \S+\(\d+\): [^\r\n]*(?=\r?\n)")
CRASH = re.compile(rb'"[A-Za-z ]+" handler, esr 0x[0-9a-f]+(?=\r?\n)')
LONGEST_LINE = 1024

# A program may watch the keyboard while it counts down, so it takes a while to be sure that it is stuck.
SILENT_WAIT_SECONDS = 3
LONGEST_WAIT_SECONDS = 30


class CutShort(Failure):
    """The machine was stopped from outside, perhaps in the middle of a write."""


class SerialLine:
    def __init__(self, process, token, user, application):
        """`application` is the name of what Platform.efi starts, for the message of a failure that it reports."""
        self._process = process
        self._application = application
        self._from_machine = process.stdout.fileno()
        self._to_machine = process.stdin.fileno()
        os.set_blocking(self._to_machine, False)
        self._user = user
        # Without a token Platform.efi sends no reports, and the line is the user's from the start.
        self._report = re.compile(rb"\x1b_%s (\w+) (\w+)\x1b\\" % token.encode()) if token else None

        self._started = token is None
        self._finished = False
        self._boot_log = b""
        self._held_back = b""
        self._recent = b""
        self._unsent = b""
        self._crash = None
        self._silent_waits = 0

    def serve(self, stop_request):
        """Returns when the run has ended well."""
        while not self._finished:
            # U-Boot throws away whatever is typed while it starts.
            keyboard = [self._user.keyboard] if self._started and self._user.keyboard is not None else []
            readable, writable, _ = select.select(
                [stop_request, self._from_machine, *keyboard], [self._to_machine] if self._unsent else [], [])
            if stop_request in readable:
                raise CutShort("interrupted")
            if self._from_machine in readable:
                self._receive(os.read(self._from_machine, 1 << 16))
            elif writable:
                self._unsent = self._unsent[os.write(self._to_machine, self._unsent):]
            if self._user.keyboard in readable:
                self._type(self._user.read_keys())

    def _type(self, keys):
        self._finished |= Terminal.LEAVE_KEY in keys
        self._unsent += keys

    def _receive(self, data):
        if not data:
            return self._power_off()
        data = self._held_back + data
        unfinished = UNFINISHED_SEQUENCE.search(data)
        end = unfinished.start() if unfinished else len(data)
        data, self._held_back = data[:end], data[end:]

        while self._report and (report := self._report.search(data)):
            self._take_text(data[: report.start()])
            self._take_report(report[1].decode(), int(report[2], 16))
            if self._finished:
                return
            data = data[report.end() :]
        self._take_text(data)

    def _take_text(self, text):
        if not self._started:
            self._boot_log += text
            if SIZE_QUERY in text:
                self._unsent += b"\x1b[%d;%dR" % (self._user.size.lines, self._user.size.columns)
        elif text:
            self._user.show(text)
            self._silent_waits = 0
            self._watch_for_faults(text)

    def _watch_for_faults(self, text):
        self._recent = self._recent[-LONGEST_LINE:] + text
        # A crash goes on to print the registers and to reset the machine.
        self._crash = self._crash or CRASH.search(self._recent)
        if not self._user.attended and (assertion := ASSERTION.search(self._recent)):
            raise Failure(f"an assertion failed: {assertion[0].decode(errors='replace')}")

    def _take_report(self, event, value):
        if event == "started":
            self._started = True
        elif event == "ended":
            self._finished = True
            if value != 0:
                raise Failure(f"{self._application} ended with status 0x{value:X}")
        elif event == "waiting" and self._user.keyboard is None:
            self._silent_waits += 1
            if self._silent_waits >= SILENT_WAIT_SECONDS or value >= LONGEST_WAIT_SECONDS:
                raise Failure("waiting for a key that cannot come")

    def _power_off(self):
        self._finished = True
        # QEMU's status is 0 even after a signal, but it does mention the signal.
        complaint = self._process.stderr.read().decode(errors="replace").strip().rpartition("\n")[2]
        if self._process.wait() != 0 or "terminating on signal" in complaint:
            raise CutShort(f"QEMU stopped: {complaint or f'status {self._process.returncode}'}")
        if not self._started:
            self._user.show(self._boot_log)
            raise Failure("the machine stopped before Platform.efi started")
        if self._crash:
            raise Failure(f"the machine crashed: {self._crash[0].decode()}")
