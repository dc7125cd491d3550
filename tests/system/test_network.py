"""ifconfig, ping and tftp through the IPv4 stack, against the emulated network's own servers."""

import random

import pytest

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
