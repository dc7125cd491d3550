"""Fixtures that drive whole images through ./run. They build nothing: ./test does that first."""

import pytest

from harness import PLATFORMS, Kestrane


def pytest_generate_tests(metafunc):
    if "platform" in metafunc.fixturenames:
        only = metafunc.definition.get_closest_marker("only")
        metafunc.parametrize("platform", only.args if only else PLATFORMS)


@pytest.fixture
def kestrane(platform, tmp_path):
    """./run on each platform in turn, with an empty folder as FS0:."""
    runner = Kestrane(platform, tmp_path)
    yield runner
    runner.close()
