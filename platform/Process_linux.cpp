// The process on Linux: the failure line goes to stderr.
#include "platform/Process.h"

#include <cstdio>

namespace pelmora {

void PrepareStandardStreams() {}

void ReportStartupFailure(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace pelmora
