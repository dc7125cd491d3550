"""The program behind ./bench. A bar that is missed is printed as such; only work that goes wrong is a failure."""

import argparse
import sys
import tempfile
from pathlib import Path

import project
import prompts
import scaling
import under_qemu
from figures import HEADING, Figure

IMAGES = ("Shell", "SetupApp", "Ipv4Stack", "FormPainter", "PcdStore", "HwDescSelect")
BUILDS = {"aarch64": ["all_images", "BareCopy", "CountingPlatform"],
          "bench": ["kestrane-host", "all_images", "InstructionCounter"]}


def size(_folder):
    # The Shell's messages and GUID names are held packed, at a byte a character (lib/hii/string_package.h): some
    # 51 KB of it where plain packages would take about twice that, for pool memory that holds them unpacked
    # from the start, when they are published.
    total = sum(project.built(project.BUILD / f"images/default/{name}.efi").stat().st_size for name in IMAGES)
    yield Figure("the six default-board images", f"{total:,} bytes", total / 2**20, bar=1, unit="MiB")


# Each is given an empty folder, and yields figures.
BENCHMARKS = {
    "loop": under_qemu.loop, "tftp": under_qemu.tftp, "cp": under_qemu.copy, "grub": under_qemu.after_grub,
    "reassembly": under_qemu.reassembly,
    **scaling.BENCHMARKS, "size": size,
}
# What each needs of the second build, beside the images; a run without building checks them all first.
EMULATED = [prompts.INSTRUCTION_COUNTER]
NEEDS = {name: EMULATED for name in ("loop", "tftp", "cp", "grub", "reassembly")} | {
    name: [prompts.HOST_SHELL] for name in scaling.BENCHMARKS}


def parse_arguments():
    parser = argparse.ArgumentParser(
        prog="./bench", allow_abbrev=False,
        description="Builds Kestrane and measures it. Times mean most on an otherwise idle computer.")
    parser.add_argument("names", metavar="NAME", nargs="*", help=f"one of {', '.join(BENCHMARKS)} (default: all)")
    parser.add_argument("--no-build", dest="build", action="store_false", help="measure what has been built already")
    chosen = parser.parse_args()
    if unknown := set(chosen.names) - set(BENCHMARKS):
        parser.error(f"no such benchmark: {', '.join(sorted(unknown))}")
    return chosen


def _check_built(names):
    if missing := sorted({str(path) for name in names for path in NEEDS.get(name, ()) if not path.exists()}):
        raise project.Missing(f"{', '.join(missing)} not built; run ./bench without --no-build, or "
                              f"tools/build bench {' '.join(BUILDS['bench'])}")


def main():
    chosen = parse_arguments()
    try:
        if chosen.build:
            for preset, targets in BUILDS.items():
                project.build(preset, targets)
        else:
            _check_built(chosen.names or BENCHMARKS)
        print(HEADING)
        for name in chosen.names or BENCHMARKS:
            with tempfile.TemporaryDirectory(prefix="kestrane-") as folder:
                for figure in BENCHMARKS[name](Path(folder)):
                    print(figure, flush=True)
    except (project.Failure, OSError) as failure:
        sys.exit(f"bench: {failure}")
    except KeyboardInterrupt:
        sys.exit("bench: interrupted")


main()
