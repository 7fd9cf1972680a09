#pragma once

// One session of the JVS library with a board, as the game runs it: the connection
// sequence, the main-board identification and "PL", every input and output asked for,
// then per-tick requests and counter commands. The fuzz target answers it from its input;
// the seed writer answers it with the simulated board and records the replies.
namespace nsJvsSession {

// Runs the connection sequence to its end (or a step limit), then the commands that
// follow it, and asks the board for everything it declared.
void Connect(int node);
// One tick: the per-tick request and its reply, the service steps and one of the
// counter commands, chosen by the tick number.
void Tick(int node, int tick);
// Every report and the analysis of the last request and reply.
void Report();

}  // namespace nsJvsSession
