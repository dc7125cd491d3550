"""The board under QEMU against a Linux peer that sends what no datagram completes: fragments that never end."""

import random
import re
import threading
import time
from contextlib import closing

import pytest

from linux_peer import BOARD, LINUX, TAP, LinuxPeer

FLOOD = 1000  # fragments, as the board holds them until they age out
SHOWER = 1100  # fragments thrown into a download
AGING = 120  # seconds that a datagram's pieces are held
DOWNLOAD = 32 << 20
LARGEST_BLOCK = 65464
PAGE = 4096

# Fragments of one datagram through a raw socket on the tap: each with More Fragments set, offsets 0, 1, 2, ...
# in 8-byte units, 8 bytes of data each, and no last one. Or as many whole datagrams of 8 bytes instead.
FRAGMENTS = r"""
import socket, struct, sys
tap, source, target, mac, identification, count, whole = sys.argv[1:]
identification, count, whole = int(identification), int(count), whole == "True"

def checksum(header):
    total = sum(struct.unpack("!10H", header))
    total = (total & 0xFFFF) + (total >> 16)
    return ~((total & 0xFFFF) + (total >> 16)) & 0xFFFF

with socket.socket(socket.AF_PACKET, socket.SOCK_RAW) as raw:
    raw.bind((tap, 0))
    ethernet = bytes.fromhex(mac.replace(":", "")) + raw.getsockname()[4] + b"\x08\x00"
    for offset in range(count):
        fragment = 0 if whole else 0x2000 | offset
        header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 28, identification, fragment, 64, 17, 0,
                             socket.inet_aton(source), socket.inet_aton(target))
        header = header[:10] + struct.pack("!H", checksum(header)) + header[12:]
        raw.send(ethernet + header + bytes(8))
"""

# Echo replies that answer nothing, as fast as the raw socket takes them, for as many seconds as asked.
ECHO_REPLIES = r"""
import socket, struct, sys, time
tap, source, target, mac, seconds = sys.argv[1:]

def checksum(data):
    total = sum(struct.unpack(f"!{len(data) // 2}H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF

with socket.socket(socket.AF_PACKET, socket.SOCK_RAW) as raw:
    raw.bind((tap, 0))
    ethernet = bytes.fromhex(mac.replace(":", "")) + raw.getsockname()[4] + b"\x08\x00"
    message = struct.pack("!BBHHH", 0, 0, 0, 0x7777, 1) + bytes(8)
    message = message[:2] + struct.pack("!H", checksum(message)) + message[4:]
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(message), 1, 0, 64, 1, 0,
                         socket.inet_aton(source), socket.inet_aton(target))
    frame = ethernet + header[:10] + struct.pack("!H", checksum(header)) + header[12:] + message
    end = time.monotonic() + float(seconds)
    while time.monotonic() < end:
        try:
            raw.send(frame)
        except OSError:  # the tap's queue is full
            pass
"""
PINGS = 20


@pytest.fixture
def peer_and_board(tmp_path):
    """Linux and the board on its tap, configured, with the board's hardware address as `mac`."""
    with closing(LinuxPeer(tmp_path)) as peer:
        peer.make()
        volume = tmp_path / "fs0"
        volume.mkdir()
        board = peer.board(volume)
        board.volume = volume
        try:
            board.configure()
            board.mac = board_mac(peer)
            yield peer, board
        finally:
            board.terminal.close()


def board_mac(peer):
    """The board's hardware address, as Linux learnt it from a ping."""
    assert peer.ping(56, wait=3)[0] == 1, "the board does not answer a ping"
    shown = peer.run("ip", "neigh", "show", BOARD, "dev", TAP).stdout
    return re.search(r"lladdr ([0-9a-f:]{17})", shown)[1]


def throw_fragments(peer, mac, count, identification=0x4B1D, whole=False):
    done = peer.run("/usr/bin/python3", "-c", FRAGMENTS, TAP, LINUX, BOARD, mac, identification, count, whole)
    assert done.returncode == 0, done.stderr


def seconds_to_echo(board, text):
    """How long a line typed at the prompt takes to come back as the output of echo."""
    start = time.monotonic()
    said = board.run(f"echo {text}", timeout=AGING + 60)
    assert re.search(rf"^{text}$", said, re.MULTILINE), said
    return time.monotonic() - start


def boot_services_data(board):
    """The bytes of boot-services data in the board's memory map: the firmware's pool and pages in use."""
    said = board.run("memmap")
    return int(re.search(r"BS_Data\s*:\s*[\d,]+ Pages \(([\d,]+) Bytes\)", said)[1].replace(",", ""))


def test_fragments_that_never_complete_leave_the_console_and_the_network_working(peer_and_board):
    linux_peer, board = peer_and_board
    # The managed network keeps a few frames after a burst, and a first memmap leaves memory of its own.
    throw_fragments(linux_peer, board.mac, FLOOD, whole=True)
    linux_peer.ping(3000, wait=3)
    boot_services_data(board)
    before = boot_services_data(board)

    throw_fragments(linux_peer, board.mac, FLOOD)
    echoed = seconds_to_echo(board, "x")
    assert echoed < 1, f"echo took {echoed:.1f} s after {FLOOD} fragments"
    replies, said = linux_peer.ping(3000, wait=3)
    assert replies == 1, f"Linux's fragmented ping after the flood:\n{said}"

    held = boot_services_data(board)
    time.sleep(AGING + 2)
    assert seconds_to_echo(board, "y") < 1
    after = boot_services_data(board)
    # The firmware may keep a page more after a burst of frames than it did before.
    assert after <= before + PAGE, f"{before} bytes before the flood, {held} while it was held, {after} after"


def download_seconds(board, beside=lambda: None):
    """How long the board takes to fetch the served file. `beside` runs meanwhile, and must end first."""
    ended = {}

    def fetch():
        said = board.run(f"tftp -s {LARGEST_BLOCK} {LINUX} file fs0:\\file", timeout=240)
        ended.update(said=said, at=time.monotonic())

    fetching = threading.Thread(target=fetch)
    start = time.monotonic()
    fetching.start()
    beside()
    beside_ended = time.monotonic()
    fetching.join()
    assert "at" in ended, "the download did not end"
    assert "Unable" not in ended["said"] and "Time out" not in ended["said"], ended["said"]
    assert beside_ended < ended["at"], "the download ended before what ran beside it"
    return ended["at"] - start


def test_a_download_completes_in_its_usual_time_with_fragments_thrown_into_it(peer_and_board, tmp_path):
    linux_peer, board = peer_and_board
    served = tmp_path / "served"
    served.mkdir()
    (served / "file").write_bytes(random.Random(2).randbytes(DOWNLOAD))
    (served / "file").chmod(0o644)
    linux_peer.serve_files(served)

    quiet = download_seconds(board)

    def shower():
        time.sleep(quiet / 4)
        throw_fragments(linux_peer, board.mac, SHOWER)

    showered = download_seconds(board, shower)
    assert showered < quiet * 1.5 + 1, f"{quiet:.1f} s quiet, {showered:.1f} s with fragments thrown in"

    board.leave()
    assert (board.volume / "file").read_bytes() == (served / "file").read_bytes()


def test_a_ping_keeps_its_pace_through_a_second_of_echo_replies_that_answer_nothing(peer_and_board):
    linux_peer, board = peer_and_board
    start = time.monotonic()
    assert board.ping(56, PINGS)[0] == PINGS
    quiet = time.monotonic() - start

    pinged = {}

    def ping():
        pinged["replies"] = board.ping(56, PINGS)[0]
        pinged["at"] = time.monotonic()

    pinging = threading.Thread(target=ping)
    start = time.monotonic()
    pinging.start()
    time.sleep(quiet / 4)
    done = linux_peer.run("/usr/bin/python3", "-c", ECHO_REPLIES, TAP, LINUX, BOARD, board.mac, 1)
    assert done.returncode == 0, done.stderr
    pinging.join()
    flooded = pinged["at"] - start
    # The request sent during the flood may be lost in it.
    assert pinged["replies"] >= PINGS - 2
    assert flooded < quiet + 3, f"{quiet:.1f} s quiet, {flooded:.1f} s with echo replies thrown in"
    assert seconds_to_echo(board, "x") < 1
