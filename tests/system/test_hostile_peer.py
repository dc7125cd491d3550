"""The board under QEMU against a Linux peer that sends what no datagram completes: fragments that never end."""

import json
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

# A DHCP server of raw frames on the tap: it offers one address and acknowledges a request with another, or
# the same. Each second it asks who has either. It writes down what the board sent: the type of each DHCP
# message, and each ARP message.
DHCP_SERVER = r"""
import json, select, socket, struct, sys, time
tap, server, offered, acked, seconds, record = sys.argv[1:]

def checksum(header):
    total = sum(struct.unpack(f"!{len(header) // 2}H", header))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF

def message_type(message):
    at = 240
    while at + 2 < len(message) and message[at] != 255:
        if message[at] == 53:
            return message[at + 2]
        at += 1 if message[at] == 0 else 2 + message[at + 1]
    return 0

def answer(request, kind, address):
    message = (b"\x02\x01\x06\x00" + request[4:8] + bytes(8) + socket.inet_aton(address) + bytes(8)
               + request[28:44] + bytes(192) + bytes.fromhex("63825363") + bytes([53, 1, kind, 54, 4])
               + socket.inet_aton(server) + bytes([51, 4, 0, 0, 14, 16, 1, 4, 255, 255, 255, 0, 3, 4])
               + socket.inet_aton(server) + b"\xff")
    udp = struct.pack("!HHHH", 67, 68, 8 + len(message), 0) + message
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, 17, 0, socket.inet_aton(server),
                         socket.inet_aton("255.255.255.255"))
    return b"\x08\x00" + header[:10] + struct.pack("!H", checksum(header)) + header[12:] + udp

seen = {"messages": [], "arp": []}
with socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003)) as raw:
    raw.bind((tap, 0))
    mac = raw.getsockname()[4]
    print("serving", file=sys.stderr, flush=True)
    end = time.monotonic() + float(seconds)
    asked = 0
    while (now := time.monotonic()) < end:
        if now >= asked:
            for target in {offered, acked}:
                raw.send(b"\xff" * 6 + mac + bytes.fromhex("0806 0001 0800 06 04 0001") + mac
                         + socket.inet_aton(server) + bytes(6) + socket.inet_aton(target))
            asked = now + 1
        if not select.select([raw], [], [], 0.1)[0]:
            continue
        frame, address = raw.recvfrom(2048)
        if address[2] == socket.PACKET_OUTGOING:
            continue
        kind = struct.unpack_from("!H", frame, 12)[0]
        if kind == 0x0806:
            seen["arp"].append({"op": struct.unpack_from("!H", frame, 20)[0],
                                "sender": socket.inet_ntoa(frame[28:32]), "target": socket.inet_ntoa(frame[38:42])})
        elif kind == 0x0800 and frame[23] == 17:
            udp = 14 + (frame[14] & 0xF) * 4
            if struct.unpack_from("!H", frame, udp + 2)[0] != 67:
                continue
            seen["client"] = frame[6:12].hex(":")
            request = frame[udp + 8:]
            seen["messages"].append(message_type(request))
            if seen["messages"][-1] in (1, 3):
                reply = answer(request, 2, offered) if seen["messages"][-1] == 1 else answer(request, 5, acked)
                raw.send(b"\xff" * 6 + mac + reply)
with open(record, "w") as written:
    json.dump(seen, written)
"""
SERVING = 12  # seconds: the discovers at 0, 2 and 6 s, and one after a decline
DISCOVER, REQUEST, DECLINE = 1, 3, 4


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


@pytest.fixture
def peer_and_unbound_board(tmp_path):
    """Linux and the board on its tap, with no address."""
    with closing(LinuxPeer(tmp_path)) as peer:
        peer.make()
        volume = tmp_path / "fs0"
        volume.mkdir()
        board = peer.board(volume)
        try:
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


def serve_dhcp(peer, board, folder, offered, acked):
    """What the board said of its interface and of a ping after a DHCP server served it, and what the server
    saw."""
    record = folder / "dhcp.json"
    server = peer.serve("/usr/bin/python3", "-c", DHCP_SERVER, TAP, LINUX, offered, acked, SERVING, record,
                        ready="serving")
    board.run("ifconfig -s eth0 dhcp")
    time.sleep(SERVING / 2)
    listed = board.run("ifconfig -l eth0")
    pinged = board.run(f"ping -n 1 {LINUX}")
    server.wait(timeout=SERVING + 30)
    return listed, pinged, json.loads(record.read_text())


@pytest.mark.parametrize("offered, acked", [("255.255.255.255", "255.255.255.255"), ("224.0.0.1", "224.0.0.1"),
                                            ("127.0.0.1", "127.0.0.1"), (BOARD, "224.0.0.1")],
                         ids=["broadcast", "multicast", "loopback", "acknowledged-multicast"])
def test_a_dhcp_server_giving_what_no_host_may_have_leaves_the_board_unbound_and_its_neighbours_clean(
        peer_and_unbound_board, tmp_path, offered, acked):
    linux_peer, board = peer_and_unbound_board
    listed, pinged, seen = serve_dhcp(linux_peer, board, tmp_path, offered, acked)
    assert "ipv4 address : 0.0.0.0" in listed, listed
    assert "No configured interfaces were found." in pinged, pinged
    if offered == acked:
        assert seen["messages"].count(DISCOVER) >= 3 and REQUEST not in seen["messages"], seen
    else:
        assert seen["messages"][:3] == [DISCOVER, REQUEST, DECLINE], seen
    assert not [arp for arp in seen["arp"] if {offered, acked} & {arp["sender"], arp["target"]}], seen
    neighbours = linux_peer.run("ip", "neigh", "show", "dev", TAP).stdout
    assert seen["client"] not in neighbours, neighbours


def test_the_same_dhcp_server_giving_a_host_address_binds_the_board(peer_and_unbound_board, tmp_path):
    linux_peer, board = peer_and_unbound_board
    listed, pinged, seen = serve_dhcp(linux_peer, board, tmp_path, BOARD, BOARD)
    assert f"ipv4 address : {BOARD}" in listed, listed
    assert " 1 received" in pinged, pinged
    assert seen["messages"] == [DISCOVER, REQUEST], seen
    assert {"op": 2, "sender": BOARD, "target": LINUX} in seen["arp"], seen
