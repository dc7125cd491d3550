"""The command line of ./run. People script against it, so it does not change."""

import argparse
import os
import shlex
import sys
from pathlib import Path

import project

APPLICATIONS = ("shell", "setup")


class Parser(argparse.ArgumentParser):
    def error(self, message):
        # A word that the runner does not know is answered with what it does know.
        if message.startswith("unrecognized arguments"):
            message += f"; usage: {self.usage}"
        project.say(message)
        sys.exit(2)


def folder(text):
    if not os.path.isdir(text):
        raise argparse.ArgumentTypeError(f"no such folder: {text}")
    return Path(text).resolve()


def future_folder(text):
    if not text or (os.path.lexists(text) and not os.path.isdir(text)):
        raise argparse.ArgumentTypeError(f"not a folder: {text}")
    return Path(text).resolve()


def readable_file(text):
    if not os.path.isfile(text):
        raise argparse.ArgumentTypeError(f"no such file: {text}")
    if not os.access(text, os.R_OK):
        raise argparse.ArgumentTypeError(f"cannot read {text}")
    return Path(text).resolve()


def parse(arguments):
    parser = Parser(
        prog="./run",
        usage="./run [shell|setup] [--host] [--volume DIR]... [--script FILE] [--state DIR] [--tftp DIR] "
        "[--no-build]",
        description="Builds Kestrane and runs it in this terminal. Ctrl-] leaves.",
        allow_abbrev=False,
    )
    add = parser.add_argument
    add("application", nargs="?", metavar="shell|setup", default="shell", help="what to start (default: shell)")
    add("--host", action="store_true", help="run as a Linux process instead of under QEMU")
    add("--volume", dest="volumes", metavar="DIR", type=folder, action="append", default=[],
        help="offer a folder as the next of FS0:, FS1:, ...; changes come back into it")
    add("--script", metavar="FILE", type=readable_file,
        help="run a .nsh file, print the console's text and end; the status is 0 only on success")
    add("--state", metavar="DIR", type=future_folder, help="keep the non-volatile variables in this folder")
    add("--tftp", metavar="DIR", type=folder, help="the folder that the TFTP server at 10.0.2.2 serves")
    add("--no-build", dest="build", action="store_false", help="run what has been built already")

    chosen = parser.parse_args(arguments)
    if chosen.application not in APPLICATIONS:
        parser.error(f"unknown application '{chosen.application}'; usage: {parser.usage}")
    if chosen.script and chosen.application != "shell":
        parser.error("only the shell runs a --script")
    # The system tests start images of their own in the application's place.
    image = os.environ.get("KESTRANE_APPLICATION")
    chosen.image = Path(image).resolve() if image else None
    # And the tests with a real peer put the emulated board on a tap device of theirs instead of libslirp.
    chosen.tap = os.environ.get("KESTRANE_TAP")
    # Some start Platform.efi with no load options, as a porter's boot script would: the runner then hears no
    # reports, and the run lasts until the user leaves it or the machine stops.
    chosen.bare = bool(os.environ.get("KESTRANE_BARE_BOOT"))
    # And some watch QEMU itself: its trace, or its monitor.
    chosen.emulator_options = shlex.split(os.environ.get("KESTRANE_QEMU_OPTIONS", ""))
    # And some want the volumes under QEMU nearly full: about this many bytes free beyond their files.
    free_space = os.environ.get("KESTRANE_FREE_SPACE")
    chosen.free_space = int(free_space) if free_space else None
    return chosen
