"""The shell as a typist meets it, on both platforms."""


def test_a_line_is_edited_completed_recalled_and_scrolled_back_to(kestrane):
    (kestrane.volume / "A long name.txt").write_text("")
    terminal = kestrane.terminal()
    terminal.wait_for("startup.nsh")
    terminal.type("{Esc}")
    terminal.wait_for("Shell> ")

    def expect_last_lines(*lines):
        terminal.wait_until(lambda: terminal.text.rstrip().endswith("\n".join(lines)), what=repr(lines))

    terminal.type("s0;{Backspace}:{Home}f{Enter}")
    expect_last_lines("Shell> fs0:", "FS0:\\>")
    terminal.type("# a{Tab}{Enter}" + "{Enter}" * 30 + "{Up}")
    expect_last_lines("FS0:\\>", 'FS0:\\> # "A long name.txt"')

    # At the bottom of the screen, a line that wraps scrolls its own start up.
    terminal.type("x" * 60 + "{Home}{Delete}!")
    expect_last_lines('FS0:\\> ! "A long name.txt"' + "x" * 54, "x" * 6)

    terminal.type("{PageUp}")
    terminal.wait_for("Shell> fs0:")
    terminal.type("{End}y")
    expect_last_lines("x" * 6 + "y")
