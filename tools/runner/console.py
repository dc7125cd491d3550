"""The user's end of the machine's serial line: a terminal, or the transcript of a script."""

import os
import re
import signal
import termios
import tty

from project import say

STDIN, STDOUT = 0, 1
STANDARD_SIZE = os.terminal_size((80, 25))
CONTROL = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[0-Z\\-~]|[\x00-\x08\x0b-\x1f\x7f]")


class Transcript:
    """Prints the text alone, and has no keys to give."""

    keyboard = None
    size = STANDARD_SIZE
    attended = False

    def __enter__(self):
        return self

    def __exit__(self, *_):
        pass

    def show(self, data):
        _write(CONTROL.sub(b"", data))


class Terminal:
    """Passes everything through, and leaves the terminal as it found it."""

    LEAVE_KEY = b"\x1d"
    _PLAIN_COLOURS_AND_CURSOR = b"\x1b[0m\x1b[?25h"
    # Keys that terminals spell in more ways than U-Boot knows.
    _SPELLINGS = {
        b"\x1b[4~": b"\x1b[F", b"\x1b[7~": b"\x1b[H", b"\x1b[8~": b"\x1b[F",
        b"\x1b[11~": b"\x1bOP", b"\x1b[12~": b"\x1bOQ", b"\x1b[13~": b"\x1bOR", b"\x1b[14~": b"\x1bOS",
        **{b"\x1bO%c" % letter: b"\x1b[%c" % letter for letter in b"ABCDFH"},
    }

    def __init__(self):
        self.keyboard = STDIN
        self.attended = os.isatty(STDIN)
        self.size = STANDARD_SIZE
        if os.isatty(STDOUT) and all(size := os.get_terminal_size(STDOUT)):
            self.size = size

    def __enter__(self):
        if self.attended:
            say("press Ctrl-] to leave")
            self._settings = termios.tcgetattr(STDIN)
            tty.setraw(STDIN, termios.TCSANOW)
            # The application clears the screen at once, so the title says it too.
            _write(b"\x1b[22;2t\x1b]2;Kestrane: Ctrl-] leaves\x07")
        return self

    def __exit__(self, *_):
        if self.attended:
            try:
                _write(self._PLAIN_COLOURS_AND_CURSOR + b"\x1b[23;2t\r\n")
                termios.tcsetattr(STDIN, termios.TCSAFLUSH, self._settings)
            except (OSError, termios.error):
                pass  # the terminal has hung up

    def show(self, data):
        _write(data)

    def read_keys(self):
        keys = os.read(STDIN, 4096)
        if not keys:
            self.keyboard = None
        for spelling, known in self._SPELLINGS.items():
            keys = keys.replace(spelling, known)
        return keys if self.attended else keys.replace(b"\r\n", b"\r").replace(b"\n", b"\r")


def catch_signals():
    """Returns a descriptor that becomes readable when a signal asks this process to end."""
    reader, writer = os.pipe2(os.O_NONBLOCK | os.O_CLOEXEC)
    signal.set_wakeup_fd(writer)
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM):
        signal.signal(number, lambda *_: None)
    return reader


def _write(data):
    while data:
        data = data[os.write(STDOUT, data):]
