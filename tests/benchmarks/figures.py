"""The rows of the table, and how two pieces of work are compared."""

from dataclasses import dataclass
from statistics import median

ROW = "{:<46}{:>23}{:>11}{:>11}  {:<8}{:<28}{}"
HEADING = ROW.format("work / yardstick", "medians", "result", "at most", "", "guest instructions",
                     "for each unit of the work").rstrip()
# Ours over the yardstick's, for the same work: what a board would run too, whatever the emulator's costs.
INSTRUCTION_BAR = 2


@dataclass
class Figure:
    work: str
    measured: str
    value: float
    bar: float
    unit: str = "x"
    instructions: tuple[int, int] | None = None  # ours and the yardstick's, for the whole work
    per_unit: str = ""  # firmware calls and instructions, for each unit of the work

    def __str__(self):
        return ROW.format(self.work, self.measured, f"{self.value:.2f} {self.unit}", f"{self.bar:g} {self.unit}",
                          _verdict(self.value, self.bar), self._instruction_cell(), self.per_unit).rstrip()

    def count(self, ours, theirs, units, unit, calls=None, polls=None):
        """Notes the instructions of the whole work, and a unit of it, such as "line", of which it has `units`;
        and for work over the network, each side's polls that found no frame, which its instructions leave out."""
        self.instructions = (ours, theirs)
        each = f"{ours / units:,.0f} / {theirs / units:,.0f} instructions a {unit}"
        self.per_unit = f"{calls / units:.1f} calls, {each}" if calls is not None else each
        if polls is not None:
            self.per_unit += f", {polls[0] / units:,.1f} / {polls[1] / units:,.1f} empty polls"

    def _instruction_cell(self):
        if self.instructions is None:
            return ""
        ratio = self.instructions[0] / self.instructions[1]
        return f"instructions {ratio:.2f} x" + ("" if ratio <= INSTRUCTION_BAR else " MISSED")


def compare(title, work, yardstick, bar, rounds):
    """Both routines return seconds. They take turns, so that a busy spell of the computer hits both."""
    ours, theirs = map(median, zip(*[(work(), yardstick()) for _ in range(rounds)]))
    return Figure(title, f"{ours:.3f} s / {theirs:.3f} s", ours / theirs, bar)


def _verdict(value, bar):
    return "holds" if value <= bar else "MISSED"
