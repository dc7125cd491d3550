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
