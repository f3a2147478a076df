#pragma once
// What the program asks of its own process: sane standard streams, and a place for its one
// start-up failure line that the player will see. Each system has its own file for this; the
// build picks the one for the system it targets.

#include <string_view>

namespace pelmora {

// Run first thing in Main, before any library starts. Standard streams that are closed are
// opened on nothing, so that no file or connection the game opens later takes their place;
// and what the libraries print on standard error is kept from the player, who sees only the
// game's own line.
void PrepareStandardStreams();

// Run in Main right after PrepareStandardStreams, on the main thread, before any library
// starts: settles what the libraries read from the environment, so that none of them starts a
// service that would outlive the game (a session message bus launched for it) or writes to
// find one.
void PrepareEnvironment();

// Shows the one line that says why start-up failed (no newline in `line`), where the player
// who started the program will see it.
void ReportStartupFailure(std::string_view line);

}  // namespace pelmora
