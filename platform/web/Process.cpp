// The process in the browser. What the libraries print goes to the page's console, which the
// page keeps quiet; the game's one start-up failure line goes to the page, which shows it in
// place of the game.
#include "platform/Process.h"

#include <emscripten.h>

#include <string>

namespace pelmora {
namespace {

EM_JS(void, TellPageStartFailed, (const char* line), {
  if (Module["onStartFailure"]) Module["onStartFailure"](UTF8ToString(line));
});

}  // namespace

void PrepareStandardStreams() {}

// A page starts no service.
void PrepareEnvironment() {}

void ReportStartupFailure(std::string_view line) { TellPageStartFailed(std::string(line).c_str()); }

}  // namespace pelmora
