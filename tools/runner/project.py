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
    """Shows its progress on standard error, also into a pipe or a file, since a first build takes minutes and a
    silent one looks stuck."""
    if subprocess.run([TOOLS / "install-packages"]).returncode != 0:
        raise Failure("the packages could not be installed")
    outcome = subprocess.run(
        [TOOLS / "build", preset, *targets], stdin=subprocess.DEVNULL, stdout=sys.stderr, stderr=subprocess.STDOUT
    )
    if outcome.returncode != 0:
        raise Failure("the build failed")
