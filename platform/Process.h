#pragma once
// What the program asks of its own process: sane standard streams, and a place for its one
// start-up failure line that the player will see. Each system has its own file for this; the
// build picks the one for the system it targets.

#include <string_view>

namespace pelmora {

// Run first thing in Main, before any library starts.
void PrepareStandardStreams();

// Shows the one line that says why start-up failed (no newline in `line`), where the player
// who started the program will see it.
void ReportStartupFailure(std::string_view line);

}  // namespace pelmora
