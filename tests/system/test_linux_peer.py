"""The board under QEMU against a real Linux peer on a tap device: pings both ways, bursts, and TFTP."""

import random

import pytest

from linux_peer import BOARD, LINUX, TAP, LinuxPeer, datagrams

# Linux's ping counts the data after the 8-byte ICMP header, the shell's the whole echo message.
LINUX_PINGS = (56, 1472, 4000, 65000)
BOARD_PINGS = (64, 1480, 4008, 32768)  # the last is the most that the shell's ping sends
LONGEST_PIECE = 1480  # of a 1500-byte link

# ARP requests for the board from Linux's own address, all at once through a raw socket on the tap.
BROADCASTS = r"""
import socket, sys
tap, source, target, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with socket.socket(socket.AF_PACKET, socket.SOCK_RAW) as raw:
    raw.bind((tap, 0))
    mac = raw.getsockname()[4]
    request = (b"\xff" * 6 + mac + b"\x08\x06" + bytes.fromhex("0001 0800 06 04 0001") + mac
               + socket.inet_aton(source) + bytes(6) + socket.inet_aton(target))
    for _ in range(count):
        raw.send(request)
"""

# Broadcast UDP datagrams from Linux's own address, each in a frame of the length given, through a raw socket.
LONG_FRAMES = r"""
import socket, struct, sys
tap, source, lengths = sys.argv[1], sys.argv[2], [int(length) for length in sys.argv[3:]]
with socket.socket(socket.AF_PACKET, socket.SOCK_RAW) as raw:
    raw.bind((tap, 0))
    mac = raw.getsockname()[4]
    for length in lengths:
        payload = bytes(length - 14 - 20 - 8)
        udp = struct.pack("!HHHH", 9, 9, 8 + len(payload), 0) + payload
        header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), 0, 0, 64, 17, 0, socket.inet_aton(source),
                             b"\xff" * 4)
        total = sum(struct.unpack("!10H", header))
        total = (total & 0xFFFF) + (total >> 16)
        header = header[:10] + struct.pack("!H", ~total & 0xFFFF) + header[12:]
        raw.send(b"\xff" * 6 + mac + b"\x08\x00" + header + udp)
"""
# Longer than the board's link allows; QEMU's virtio-net passes the board frames of up to 2,038 bytes.
LONG_FRAME_LENGTHS = (1551, 1600, 2038)


@pytest.fixture
def linux_peer(tmp_path):
    peer = LinuxPeer(tmp_path)
    try:
        peer.make()
        yield peer
    finally:
        peer.close()


@pytest.fixture
def board(linux_peer, tmp_path):
    volume = tmp_path / "fs0"
    volume.mkdir()
    started = linux_peer.board(volume)
    started.volume = volume
    started.configure()
    yield started
    started.terminal.close()


def test_pings_of_every_size_are_answered_both_ways_and_the_stack_sends_the_last_piece_first(linux_peer, board):
    capture = linux_peer.capture()
    for size in LINUX_PINGS:
        replies, said = linux_peer.ping(size, wait=3)
        assert replies == 1, f"Linux's ping of {size} bytes:\n{said}"
    for size in BOARD_PINGS:
        assert board.ping(size)[0] == 1, f"the board's ping of {size} bytes:\n{board.terminal.text}"

    sent = datagrams(capture.frames(), BOARD)
    shown = "\n\n".join("\n".join(map(str, pieces)) for pieces in sent)
    # The replies to Linux, and the board's own requests, each whole.
    assert sorted(sum(piece.length for piece in pieces) for pieces in sent) == sorted(
        [size + 8 for size in LINUX_PINGS] + list(BOARD_PINGS)), shown
    for pieces in sent:
        offsets = [piece.offset for piece in pieces]
        assert offsets == sorted(offsets, reverse=True) and offsets[-1] == 0, shown
        assert [piece.more for piece in pieces] == [False] + [True] * (len(pieces) - 1), shown
        assert not any(piece.dont_fragment for piece in pieces), shown
        for later, earlier in zip(pieces, pieces[1:]):
            assert earlier.length == LONGEST_PIECE and earlier.offset + earlier.length == later.offset, shown
    # Each datagram takes the next identification.
    numbers = [pieces[0].identification for pieces in sent]
    assert [(number - numbers[0]) % 0x10000 for number in numbers] == list(range(len(numbers))), shown


def test_the_board_lives_through_a_flood_and_a_storm_of_broadcasts(linux_peer, board):
    flooded, said = linux_peer.ping(1400, count=300, wait=5, burst=True)
    stormed = linux_peer.run("/usr/bin/python3", "-c", BROADCASTS, TAP, LINUX, BOARD, 200)
    assert stormed.returncode == 0, stormed.stderr

    after = f"after {flooded} of 300 flood pings were answered:\n{said}"
    assert linux_peer.ping(56, wait=1)[0] == 1, after
    replies, longest = board.ping(64)
    assert replies == 1 and longest < 1000, f"{after}\n{board.terminal.text}"


def test_frames_longer_than_the_link_allows_leave_the_board_hearing(linux_peer, board):
    widened = linux_peer.run("ip", "link", "set", TAP, "mtu", 9000)
    assert widened.returncode == 0, widened.stderr
    sent = linux_peer.run("/usr/bin/python3", "-c", LONG_FRAMES, TAP, LINUX, *LONG_FRAME_LENGTHS)
    assert sent.returncode == 0, sent.stderr
    linux_peer.ping(1600)

    after = f"after frames of {LONG_FRAME_LENGTHS} bytes and a ping of 1600"
    replies, said = linux_peer.ping(56, count=3, wait=1)
    assert replies == 3, f"{after}:\n{said}"
    assert board.ping(64, count=3)[0] == 3, f"{after}:\n{board.terminal.text}"


def test_files_from_tftpd_hpa_arrive_whole_at_every_block_size(linux_peer, board, tmp_path):
    served = tmp_path / "served"
    served.mkdir()
    (served / "file").write_bytes(random.Random(1).randbytes(1 << 20))
    (served / "file").chmod(0o644)
    linux_peer.serve_files(served)

    sizes = (512, 1428, 65464)
    for size in sizes:
        said = board.run(f"tftp -s {size} {LINUX} file fs0:\\block{size}", timeout=120)
        assert "Unable" not in said, said
    board.leave()

    for size in sizes:
        assert (board.volume / f"block{size}").read_bytes() == (served / "file").read_bytes(), size
