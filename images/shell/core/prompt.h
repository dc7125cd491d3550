// The prompt, and the loop that reads and runs lines until an exit is requested.
#pragma once

namespace shell {

void MoveToRowStart();
void PrintPrompt();

// It also ends where standard input is a file or a pipe, and has no more lines.
void RunPromptLoop();

}  // namespace shell
