"""ifconfig, ping and tftp through the IPv4 stack, against the emulated network's own servers."""

import random
import re
import socket
import time

import pytest

from linux_peer import CONTROL, PROMPT, Board

# The lease usually comes at once, but not on a busy computer.
DHCP = "ifconfig -s eth0 dhcp\nstall 500000\n"


@pytest.fixture
def served(tmp_path):
    folder = tmp_path / "served"
    (folder / "dir").mkdir(parents=True)
    return folder


def test_a_lease_lets_ping_reach_the_peer_whole_and_in_fragments(kestrane):
    run = kestrane.script(DHCP + "ifconfig -l\nping -n 2 10.0.2.2\nping -n 1 -l 8000 10.0.2.2")

    assert run.returncode == 0, run.stderr
    assert "mac addr     : 52:54:00:12:34:56" in run.stdout
    assert "ipv4 address : 10.0.2.15" in run.stdout
    assert "2 packets transmitted, 2 received, 0% packet loss" in run.stdout
    assert "8000 bytes from 10.0.2.2 : icmp_seq=1 ttl=0" in run.stdout


def test_fetched_files_equal_the_served_ones(kestrane, served):
    files = {"plain": 100_000, "blocks": 1428 * 50, "empty": 0}
    for name, size in files.items():
        (served / "dir" / name).write_bytes(random.Random(size).randbytes(size))
    (kestrane.volume / "plain").write_bytes(b"longer" * 50_000)

    run = kestrane.script(
        DHCP + "fs0:\ntftp 10.0.2.2 dir/plain\ntftp -s 1428 10.0.2.2 dir/blocks\ntftp 10.0.2.2 dir/empty",
        "--tftp", served,
    )

    assert run.returncode == 0, run.stdout + run.stderr
    for name in files:
        assert (kestrane.volume / name).read_bytes() == (served / "dir" / name).read_bytes(), name


@pytest.mark.parametrize("setting", ["dhcp", "static 10.0.2.20 255.255.255.0 10.0.2.2"], ids=["dhcp", "static"])
def test_the_network_comes_back_after_reconnecting_everything(kestrane, served, setting):
    (served / "file").write_text("fetched")

    run = kestrane.script(
        f"ifconfig -s eth0 {setting}\nreconnect -r\necho reconnected %lasterror%\nstall 500000\nping -n 1 10.0.2.2\ntftp 10.0.2.2 file fs0:\\file",
        "--tftp", served,
    )

    assert "\nreconnected 0x0\n" in run.stdout, run.stdout + run.stderr
    assert "1 packets transmitted, 1 received" in run.stdout, run.stdout + run.stderr
    assert (kestrane.volume / "file").read_text() == "fetched"


@pytest.fixture
def shell_at_prompt(kestrane):
    """Starts an interactive run with more of the runner's environment, and gives its shell at the prompt."""

    def start(*options, **environment):
        board = Board(kestrane.terminal(*options, environment=environment))
        board.terminal.wait_for("startup.nsh")
        board.terminal.type("{Esc}")
        board.terminal.wait_for(PROMPT)
        return board

    return start


def lease(board):
    for line in DHCP.splitlines():
        board.run(line)


# A porter's boot script starts Platform.efi with no load options. libslirp crashes QEMU on the fragments of a
# datagram that come last first, as the stack sends them, unless the platform turns them round.
@pytest.mark.only("qemu")
def test_platform_started_without_options_keeps_libslirp_alive(shell_at_prompt):
    board = shell_at_prompt(KESTRANE_BARE_BOOT="1")
    lease(board)
    for size in (1000, 4000, 8000):
        said = board.run(f"ping -n 2 -l {size} 10.0.2.2")
        assert "2 packets transmitted, 2 received, 0% packet loss" in said, said


# Our driver notifies the device itself, so nothing may reset it: a reset drops what is in its rings.
@pytest.mark.only("qemu")
def test_pings_that_nobody_answers_leave_the_device_alone(shell_at_prompt, tmp_path):
    trace = tmp_path / "trace"
    board = shell_at_prompt(KESTRANE_QEMU_OPTIONS=f"-trace virtio_set_status -D {trace}")
    lease(board)
    assert "1 received" in board.run("ping -n 1 10.0.2.2")
    before = trace.read_text().splitlines()

    said = board.run("ping -n 8 10.0.2.99", timeout=60)

    assert "8 packets transmitted, 0 received" in said, said
    assert trace.read_text().splitlines() == before


# The download spends its tries while the link is down, and goes on once it is back.
@pytest.mark.only("qemu")
def test_tftp_rides_out_a_lost_link(kestrane, shell_at_prompt, served, tmp_path):
    data = random.Random(6).randbytes(4 << 20)
    (served / "file").write_bytes(data)
    monitor = tmp_path / "monitor"
    board = shell_at_prompt("--tftp", served, KESTRANE_QEMU_OPTIONS=f"-monitor unix:{monitor},server=on,wait=off")
    board.run("ifconfig -s eth0 static 10.0.2.15 255.255.255.0 10.0.2.2")

    with socket.socket(socket.AF_UNIX) as link:
        link.connect(str(monitor))
        start = len(board.terminal.transcript)
        board.terminal.type("tftp -t 4 -c 6 10.0.2.2 file fs0:\\file{Enter}")
        board.terminal.wait_until(lambda: " Kb" in board.terminal.transcript[start:], 60, "the download")
        link.sendall(b"set_link net off\n")
        back = time.monotonic() + 6
        board.terminal.wait_until(lambda: time.monotonic() > back, 10, "six seconds")
        assert PROMPT not in board.terminal.transcript[start:], f"the download ended early:\n{board.terminal.text}"
        link.sendall(b"set_link net on\n")
        board.terminal.wait_until(lambda: PROMPT in board.terminal.transcript[start:], 120, "the end of tftp")

    said = board.terminal.transcript[start:]
    assert "Unable" not in said, said
    board.leave()
    assert (kestrane.volume / "file").read_bytes() == data


def ends_at_once_on_ctrl_c(board, line, started):
    """Types a line, then Ctrl-C once `started` holds for what it printed; gives the seconds until the prompt
    and what the line printed."""
    start = len(board.terminal.transcript)
    board.terminal.type(line + "{Enter}")
    board.terminal.wait_until(lambda: started(board.terminal.transcript[start:]), 60, f"the start of {line!r}")
    board.terminal.type("{Ctrl-C}")
    pressed = time.monotonic()
    board.terminal.wait_until(lambda: PROMPT in board.terminal.transcript[start:], 60, f"the end of {line!r}")
    return time.monotonic() - pressed, CONTROL.sub("", board.terminal.transcript[start:])


# Nobody answers the size question, which would wait some 24 seconds for its tries to run out.
def test_ctrl_c_ends_a_tftp_that_waits_on_an_absent_host(shell_at_prompt):
    board = shell_at_prompt()
    board.run("ifconfig -s eth0 static 10.0.2.15 255.255.255.0 10.0.2.2")
    started = time.monotonic()
    waited, said = ends_at_once_on_ctrl_c(board, "tftp 10.0.2.77 small.bin", lambda _: time.monotonic() > started + 2)
    assert waited < 1, said
    assert "Unable to get the size of the file 'small.bin' on 'eth0' - Aborted" in said, said
    assert "0x15" in board.run("echo %lasterror%")


# The keys wait in the platform's queue while ping reads none; a Ctrl-C typed behind them still ends it.
@pytest.mark.only("qemu")
def test_ctrl_c_behind_300_typed_keys_ends_ping_at_once(shell_at_prompt):
    board = shell_at_prompt()
    lease(board)
    start = len(board.terminal.transcript)
    board.terminal.type("ping -n 25 10.0.2.2{Enter}")
    board.terminal.wait_until(lambda: "icmp_seq=1" in board.terminal.transcript[start:], 30, "the first reply")
    board.terminal.type("x" * 300 + "{Ctrl-C}")
    pressed = time.monotonic()
    board.terminal.wait_until(lambda: "packets transmitted" in board.terminal.transcript[start:], 60, "the end")
    assert time.monotonic() - pressed < 2, board.terminal.transcript[start:]


# The old file goes only once the new one is known to fit, and a new name is not left behind empty.
@pytest.mark.only("qemu")
def test_a_download_that_does_not_fit_leaves_the_old_file_whole(kestrane, served, monkeypatch):
    with open(kestrane.volume / "filler", "wb") as filler:
        filler.truncate(260 << 20)  # a FAT32 volume holds some 256 MiB at least
    old = random.Random(1).randbytes(1 << 20)
    (kestrane.volume / "f.bin").write_bytes(old)
    (served / "f.bin").write_bytes(random.Random(2).randbytes(6 << 20))
    monkeypatch.setenv("KESTRANE_FREE_SPACE", str(1 << 20))

    run = kestrane.script(
        DHCP + "fs0:\nvol\ntftp -s 1428 10.0.2.2 f.bin\necho status %lasterror%\ntftp -s 1428 10.0.2.2 f.bin g.bin",
        "--tftp", served, timeout=300,
    )

    free = int(re.search(r"(\d+) bytes available on disk", run.stdout)[1])
    assert free + len(old) < 6 << 20, run.stdout
    assert "Unable to write into file 'f.bin' - Volume Full\n" in run.stdout, run.stdout
    assert "\nstatus 0xE\n" in run.stdout, run.stdout
    assert "Unable to write into file 'g.bin' - Volume Full\n" in run.stdout, run.stdout
    assert (kestrane.volume / "f.bin").read_bytes() == old
    assert not (kestrane.volume / "g.bin").exists()
