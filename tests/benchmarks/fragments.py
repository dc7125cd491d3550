"""A peer at the other end of the emulated board's cable, which sends it a datagram in its smallest pieces.

The board is on a stream socket of the emulator's (frames after a length of four bytes), which nothing else
shares. When the board's ping asks the peer for an echo, the peer first sends an echo request of its own, of
the longest datagram, in pieces of eight bytes, in order or in reverse order, and answers the ping only once
the board's echo of that datagram has come back whole: so the ping ends after the board has put all the
pieces together and answered them.
"""

import socket
import struct
import threading

PEER_MAC = bytes.fromhex("020000000001")
PEER = bytes([192, 168, 79, 1])
BOARD = bytes([192, 168, 79, 2])
CONFIGURE = "ifconfig -s eth0 static 192.168.79.2 255.255.255.0 192.168.79.1"
PING = "ping -n 1 192.168.79.1"
ANSWERED = "bytes from 192.168.79.1"

ARP, IP4 = 0x0806, 0x0800
ICMP = 1
ECHO_REPLY, ECHO_REQUEST = 0, 8
MORE_FRAGMENTS = 0x2000
LONGEST_DATA = 65535 - 20  # an IPv4 datagram's data, after the header
PIECE = 8
PIECES = -(-LONGEST_DATA // PIECE)  # 8,190, the last of three bytes


def _sum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f"!{len(data) // 2}H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def _ip_header(identification, fragment, length, source, destination):
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + length, identification, fragment, 64, ICMP, 0,
                         source, destination)
    return header[:10] + struct.pack("!H", _sum(header)) + header[12:]


def _icmp(kind, rest):
    message = struct.pack("!BBH", kind, 0, 0) + rest
    return message[:2] + struct.pack("!H", _sum(message)) + message[4:]


class FragmentingPeer:
    """Listens at `path` for the emulator, which connects to it as it starts."""

    def __init__(self, path):
        self.path = path
        self.shell = None
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(str(path))
        self._listener.listen(1)
        self._connection = None
        self._sending = threading.Lock()
        self._board_mac = None
        self._pending_ping = None
        self._echo_bytes = 0
        self._identification = 0
        self.reverse = False
        self.failure = None
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def ping(self, reverse, measure=None):
        """What `measure` (the shell's run, by default) gives for a ping that the pieces come before."""
        self.reverse = reverse
        result = (measure or self.shell.run)(PING, ANSWERED)
        if self.failure:
            raise self.failure
        return result

    def close(self):
        self._listener.close()
        if self._connection:
            self._connection.close()

    def _serve(self):
        try:
            self._connection, _ = self._listener.accept()
            reader = self._connection.makefile("rb")
            while length := reader.read(4):
                self._on_frame(reader.read(struct.unpack("!I", length)[0]))
        except OSError as failure:
            self.failure = failure

    def _send(self, *frames):
        data = b"".join(struct.pack("!I", len(frame)) + frame for frame in frames)
        with self._sending:
            self._connection.sendall(data)

    def _ethernet(self, kind, payload):
        return self._board_mac + PEER_MAC + struct.pack("!H", kind) + payload

    def _on_frame(self, frame):
        kind = struct.unpack("!H", frame[12:14])[0]
        self._board_mac = frame[6:12]
        if kind == ARP and frame[20:22] == b"\0\1" and frame[38:42] == PEER:
            sender = frame[22:32]
            self._send(self._ethernet(ARP, frame[14:20] + b"\0\2" + PEER_MAC + PEER + sender))
        elif kind == IP4 and frame[23] == ICMP and frame[26:30] == BOARD and frame[30:34] == PEER:
            self._on_datagram(frame[14:])

    def _on_datagram(self, datagram):
        length = struct.unpack("!H", datagram[2:4])[0]
        fragment = struct.unpack("!H", datagram[6:8])[0]
        data = datagram[20:length]
        if fragment & (MORE_FRAGMENTS | 0x1FFF):
            # A piece of the board's echo of the long datagram.
            self._echo_bytes += len(data)
            if self._echo_bytes == LONGEST_DATA and self._pending_ping:
                self._echo_bytes = 0
                self._send(self._pending_ping)
                self._pending_ping = None
        elif data[0] == ECHO_REQUEST:
            self._pending_ping = self._ethernet(IP4, _ip_header(1, 0, len(data), PEER, BOARD) +
                                                _icmp(ECHO_REPLY, data[4:]))
            threading.Thread(target=self._send_pieces, daemon=True).start()

    def _send_pieces(self):
        self._identification += 1
        whole = _icmp(ECHO_REQUEST, struct.pack("!HH", 0x4B53, self._identification) +
                      bytes(index % 251 for index in range(LONGEST_DATA - 8)))
        pieces = []
        for start in range(0, LONGEST_DATA, PIECE):
            piece = whole[start:start + PIECE]
            more = MORE_FRAGMENTS if start + PIECE < LONGEST_DATA else 0
            header = _ip_header(self._identification, more | start // PIECE, len(piece), PEER, BOARD)
            pieces.append(self._ethernet(IP4, header + piece))
        self._send(*(reversed(pieces) if self.reverse else pieces))
