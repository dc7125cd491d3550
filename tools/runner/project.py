"""Where things are in the tree, how they get built, and how the runner speaks to its user."""

import subprocess
import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[1]
BUILD = TOOLS.parent / "build"


class Failure(Exception):
    """Ends the run with one line of explanation."""

    status = 1


class Missing(Failure):
    """A file that the run needs is not there."""

    status = 2


def say(message):
    """Standard output belongs to the console, so the runner's own words go to standard error."""
    print(f"run: {message}", file=sys.stderr, flush=True)


def built(path):
    """Returns the path of a product of the build, which must exist."""
    if not path.exists():
        raise Missing(f"{path} has not been built")
    return path


def build(preset, targets):
    """Shows its progress to a person; a program is told of nothing but a failure."""
    if subprocess.run([TOOLS / "install-packages"]).returncode != 0:
        raise Failure("the packages could not be installed")
    outcome = subprocess.run(
        [TOOLS / "build", preset, *targets],
        stdin=subprocess.DEVNULL,
        stdout=sys.stderr if sys.stderr.isatty() else subprocess.PIPE,
        stderr=subprocess.STDOUT,
    )
    if outcome.returncode != 0:
        sys.stderr.buffer.write(outcome.stdout or b"")
        raise Failure("the build failed")
