"""The emulated board on a tap device, with Linux itself at the other end.

Each peer lives in a network namespace of its own, which holds the tap and nothing else: Linux has
192.168.79.1 on it and the board 192.168.79.2, there is no route beyond that subnet, and nothing leaves it.
"""

import os
import re
import secrets
import signal
import struct
import subprocess
import time
from collections import defaultdict
from dataclasses import dataclass

import pytest

from harness import RUN
from terminal import Terminal

LINUX = "192.168.79.1"
BOARD = "192.168.79.2"
PREFIX = 24
TAP = "tap0"
PROMPT = "Shell> "

# Between the control sequences of the console.
CONTROL = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[@-Z\\-_])")


class LinuxPeer:
    def __init__(self, folder):
        self.name = f"kestrane-{secrets.token_hex(4)}"
        self._folder = folder
        self._servers = []
        self._made = False

    def make(self):
        """Fails the test, saying why, when the namespace cannot be made."""
        self._step("ip", "netns", "add", self.name)
        self._made = True
        inside = ("ip", "netns", "exec", self.name)
        # Without IPv6 the captures hold only what the tests send and the board answers.
        self._step(*inside, "sysctl", "-q", "-w", "net.ipv6.conf.all.disable_ipv6=1",
                   "net.ipv6.conf.default.disable_ipv6=1")
        self._step("ip", "-n", self.name, "link", "set", "lo", "up")
        self._step("ip", "-n", self.name, "tuntap", "add", "dev", TAP, "mode", "tap")
        self._step("ip", "-n", self.name, "address", "add", f"{LINUX}/{PREFIX}", "dev", TAP)
        self._step("ip", "-n", self.name, "link", "set", TAP, "up")

    def close(self):
        for server in self._servers:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=10)
        if self._made:
            subprocess.run(["ip", "netns", "delete", self.name], check=False)

    def command(self, *words):
        """A command line that runs inside the namespace."""
        return ["ip", "netns", "exec", self.name, *(str(word) for word in words)]

    def run(self, *words, timeout=60):
        return subprocess.run(self.command(*words), capture_output=True, text=True, timeout=timeout)

    def ping(self, size, count=1, wait=1, burst=False):
        """Linux pings the board. The result is the number of replies, and what ping said. A burst sends every
        request at once, without waiting for any reply."""
        options = ["-n", "-q", "-c", count, "-s", size, "-W", wait]
        if burst:
            options += ["-i", 0, "-l", count]
        done = self.run("ping", *options, BOARD)
        received = re.search(r"(\d+) received", done.stdout)
        return (int(received[1]) if received else 0), done.stdout + done.stderr

    def serve(self, *words, ready=None):
        """Starts a server inside the namespace, and waits for the line of its standard error that says it
        is ready. It ends with the test."""
        server = subprocess.Popen(self.command(*words), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True)
        self._servers.append(server)
        if ready:
            for line in server.stderr:
                if ready in line:
                    break
            else:
                pytest.fail(f"{words[0]} ended before it was ready", pytrace=False)
        return server

    def serve_files(self, folder):
        """tftpd-hpa in the foreground, serving the folder on Linux's address alone."""
        folder.chmod(0o755)
        self.serve("in.tftpd", "--foreground", "--listen", "--address", f"{LINUX}:69", "--secure", folder)
        deadline = time.monotonic() + 10
        while not self.run("ss", "-H", "-u", "-l", "-n", "sport", "=", ":69").stdout.strip():
            assert time.monotonic() < deadline, "tftpd-hpa does not listen"
            time.sleep(0.1)

    def capture(self):
        """Starts tcpdump on the tap; its `frames()` are the IPv4 headers that crossed it so far."""
        return Capture(self, self._folder / f"capture-{len(self._servers)}.pcap")

    def board(self, volume):
        """Starts the shell on the board, on the tap, and waits for its prompt."""
        environment = {**os.environ, "TERM": "xterm", "TMPDIR": str(self._folder), "KESTRANE_TAP": TAP}
        board = Board(Terminal(self.command(RUN, "--no-build", "--volume", volume), environment, 80, 25))
        board.terminal.wait_for("startup.nsh")
        board.terminal.type("{Esc}")
        board.terminal.wait_for(PROMPT)
        return board

    def _step(self, *words):
        try:
            done = subprocess.run(words, capture_output=True, text=True, timeout=30)
        except (OSError, subprocess.TimeoutExpired) as failure:
            pytest.fail(f"the test's network namespace cannot be made: {' '.join(words)}: {failure}", pytrace=False)
        if done.returncode != 0:
            pytest.fail(f"the test's network namespace cannot be made: {' '.join(words)}: "
                        f"{done.stderr.strip()}", pytrace=False)


class Board:
    """The shell of a run in a terminal, at its prompt."""

    def __init__(self, terminal):
        self.terminal = terminal

    def run(self, line, timeout=60):
        """Types a command line and waits for the next prompt. The result is what the command printed."""
        start = len(self.terminal.transcript)
        self.terminal.type(line + "{Enter}")
        output = lambda: CONTROL.sub("", self.terminal.transcript[start:]).replace("\r", "")
        self.terminal.wait_until(lambda: PROMPT in output(), timeout, f"the end of {line!r}")
        return output()

    def configure(self):
        self.run(f"ifconfig -s eth0 static {BOARD} 255.255.255.0 {LINUX}")

    def ping(self, size, count=1):
        """The board pings Linux with echo messages of that many bytes; the result is the number of replies
        and the longest round trip in milliseconds."""
        output = self.run(f"ping -n {count} -l {size} {LINUX}", timeout=10 + 6 * count)
        received = int(re.search(r"transmitted, (\d+) received", output)[1])
        longest = max((int(rtt) for rtt in re.findall(r"time(\d+)~\d+ms", output)), default=None)
        return received, longest

    def leave(self):
        """Ends the run; the volume then holds what the board wrote."""
        return self.terminal.leave()


@dataclass(frozen=True)
class Fragment:
    source: str
    identification: int
    offset: int  # in bytes
    more: bool
    dont_fragment: bool
    length: int  # of the payload

    def __str__(self):
        flags = ("MF " if self.more else "") + ("DF " if self.dont_fragment else "")
        return f"{self.source} id {self.identification:#06x} offset {self.offset:5} {flags}{self.length} bytes"


class Capture:
    ETHERNET = 1
    IPV4 = 0x0800

    def __init__(self, peer, path):
        self._path = path
        # Without immediate mode, frames wait in the kernel until a block of them fills.
        self._server = peer.serve("tcpdump", "-i", TAP, "-n", "--immediate-mode", "-U", "-s", "64", "-w", path,
                                  "ip", ready="listening on")

    def frames(self):
        """Every IPv4 header in the capture, in the order the wire carried them."""
        # tcpdump writes each frame at once, but the last one sent may not have reached it yet.
        time.sleep(0.2)
        data = self._path.read_bytes()
        magic, _, _, _, _, _, link = struct.unpack_from("<IHHiIII", data)
        assert magic == 0xA1B2C3D4 and link == self.ETHERNET
        frames = []
        at = 24
        while at + 16 <= len(data):
            _, _, kept, _ = struct.unpack_from("<IIII", data, at)
            frame = data[at + 16 : at + 16 + kept]
            at += 16 + kept
            if len(frame) < 34 or struct.unpack_from("!H", frame, 12)[0] != self.IPV4:
                continue
            length, identification, fragment = struct.unpack_from("!HHH", frame, 16)
            header = (frame[14] & 0xF) * 4
            source = ".".join(str(byte) for byte in frame[26:30])
            frames.append(Fragment(source, identification, (fragment & 0x1FFF) * 8, bool(fragment & 0x2000),
                                   bool(fragment & 0x4000), length - header))
        return frames


def datagrams(frames, source):
    """The fragments of each datagram that an address sent, grouped by identification in the wire's order."""
    grouped = defaultdict(list)
    for frame in frames:
        if frame.source == source:
            grouped[frame.identification].append(frame)
    return list(grouped.values())
