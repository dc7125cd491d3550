"""The rows of the table, and how two pieces of work are compared."""

from dataclasses import dataclass
from statistics import median

ROW = "{:<46}{:>23}{:>11}{:>11}  {:<8}{}"
HEADING = ROW.format("work / yardstick", "medians", "result", "at most", "", "firmware calls").rstrip()


@dataclass
class Figure:
    work: str
    measured: str
    value: float
    bar: float
    unit: str = "x"
    calls: str = ""  # made by the work, for each unit of it

    def __str__(self):
        return ROW.format(self.work, self.measured, f"{self.value:.2f} {self.unit}", f"{self.bar:g} {self.unit}",
                          "holds" if self.value <= self.bar else "MISSED", self.calls).rstrip()


def compare(title, work, yardstick, bar, rounds):
    """Both routines return seconds. They take turns, so that a busy spell of the computer hits both."""
    ours, theirs = map(median, zip(*[(work(), yardstick()) for _ in range(rounds)]))
    return Figure(title, f"{ours:.3f} s / {theirs:.3f} s", ours / theirs, bar)
