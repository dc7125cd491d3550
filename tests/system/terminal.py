"""A program on a pseudo-terminal, with a terminal emulator that keeps its screen."""

import io
import re
import time

import pexpect
import pyte

TIMEOUT = 60

# What an xterm sends.
KEYS = {
    "Enter": "\r", "Tab": "\t", "Backspace": "\x7f", "Esc": "\x1b",
    "Up": "\x1b[A", "Down": "\x1b[B", "Right": "\x1b[C", "Left": "\x1b[D", "Home": "\x1b[H", "End": "\x1b[F",
    "Insert": "\x1b[2~", "Delete": "\x1b[3~", "PageUp": "\x1b[5~", "PageDown": "\x1b[6~",
    "F1": "\x1bOP", "F2": "\x1bOQ", "F3": "\x1bOR", "F4": "\x1bOS", "F5": "\x1b[15~", "F6": "\x1b[17~",
    "F7": "\x1b[18~", "F8": "\x1b[19~", "F9": "\x1b[20~", "F10": "\x1b[21~", "F11": "\x1b[23~",
    "F12": "\x1b[24~",
    **{f"Ctrl-{chr(0x40 + code)}": chr(code) for code in range(1, 0x20)},
}

# Only the silence after it tells Esc from the start of another key.
PAUSE_AFTER_ESC = 0.3


class Terminal:
    def __init__(self, command, environment, columns, rows):
        self.screen = pyte.Screen(columns, rows)
        self._stream = pyte.ByteStream(self.screen)
        self.process = pexpect.spawn(command[0], command[1:], env=environment, dimensions=(rows, columns))
        self.process.delaybeforesend = None
        self.process.logfile_read = self._received = io.BytesIO()

    @property
    def lines(self):
        return [line.rstrip() for line in self.screen.display]

    @property
    def text(self):
        return "\n".join(self.lines)

    @property
    def transcript(self):
        """All that the program has written, with what has scrolled away and the control sequences."""
        return self._received.getvalue().decode(errors="replace")

    def type(self, keys):
        """Types text in which braces name keys: "ls{Enter}", "{Ctrl-C}"."""
        for piece in re.split(r"(\{[^{}]+\})", keys):
            self.process.send(KEYS.get(piece[1:-1], piece) if piece.startswith("{") else piece)
            if piece == "{Esc}":
                time.sleep(PAUSE_AFTER_ESC)

    def go(self, *steps):
        """Each step is keys, and a text that they bring up."""
        for keys, text in steps:
            self.type(keys)
            self.wait_for(text)

    def wait_for(self, text, timeout=TIMEOUT):
        """Waits until the screen shows the text."""
        self.wait_until(lambda: text in "\n".join(self.screen.display) + self.text, timeout, repr(text))

    def wait_until(self, condition, timeout=TIMEOUT, what="the condition"):
        deadline = time.monotonic() + timeout
        while not condition():
            running = self._read()
            assert running or condition(), f"the run ended before {what}:\n{self.text}"
            assert time.monotonic() < deadline, f"timed out waiting for {what}:\n{self.text}"

    def wait_for_exit(self, timeout=TIMEOUT):
        """Returns the exit status."""
        self.wait_until(lambda: not self._read(), timeout, "its end")
        self.process.wait()
        return self.process.exitstatus

    def leave(self):
        """Ends the run as a user would, after which the volumes show their changes."""
        self.type("{Ctrl-]}")
        return self.wait_for_exit()

    def close(self):
        self.process.close(force=True)

    def _read(self):
        try:
            self._stream.feed(self.process.read_nonblocking(1 << 16, timeout=0.05))
        except pexpect.TIMEOUT:
            pass
        except pexpect.EOF:
            return False
        return True
