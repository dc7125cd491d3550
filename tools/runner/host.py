"""Runs the images on the host platform, whose executable does all the work itself."""

import os

import project

PRESET = "host"
TARGETS = ["kestrane-host", "all_images"]


def run(options):
    executable = project.built(project.BUILD / "host/bin/kestrane-host")
    arguments = ["--image", project.built(options.image)] if options.image else [options.application]
    for volume in options.volumes:
        arguments += ["--volume", volume]
    for name in ("script", "state", "tftp"):
        if value := getattr(options, name):
            arguments += [f"--{name}", value]
    if options.state:
        options.state.mkdir(parents=True, exist_ok=True)
    os.execv(executable, [executable, *arguments])
