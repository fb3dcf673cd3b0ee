// The program from start-up to the closing screen: title, main menu, exit.
#pragma once

namespace lunovis {

struct State;

// Start-up, the menu loop until "X. Exit to DOS", and the closing screen.
// Returns the exit status: 0, or 1 when the run halted because the atlas
// could neither be read nor created.
int runProgram(State& state);

void showTitleScreen(State& state);
void drawMainMenu(State& state, int selection, bool full);
int runMainMenu(State& state);  // 1..10, 10 = exit
void showClosingScreen(State& state);

}  // namespace lunovis
