"""The program behind ./run: checks the command line, builds, and hands over to one of the two platforms."""

import sys

import host
import options
import project
import qemu


def main():
    chosen = options.parse(sys.argv[1:])
    platform = host if chosen.host else qemu
    try:
        if chosen.build:
            project.build(platform.PRESET, platform.TARGETS)
        platform.run(chosen)
    except (project.Failure, OSError) as failure:
        project.say(failure)
        return getattr(failure, "status", 1)
    except KeyboardInterrupt:
        project.say("interrupted")
        return 1
    return 0


sys.exit(main())
