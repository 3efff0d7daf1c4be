// Prints a line with the "invalid" or a "stale" handle, as standard input says, and tells the printer's
// error on the original output. A parent cannot pass these handles down: under Wine they arrive as null.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

// The priority puts this ahead of the platform's start-up.
[[gnu::constructor(101)]] void spoilHandle() {
  const bool stale = std::getchar() == 's';
  SetStdHandle(STD_OUTPUT_HANDLE, stale ? LongToHandle(0xFFF0) : INVALID_HANDLE_VALUE);
}

}  // namespace

int main() {
  const sys::WriteError error = printLine("line").error;
  if (error == sys::WriteError::invalidArgument) std::printf("not attempted");
  if (error == sys::WriteError::noReceiver) std::printf("no receiver");
  return finish();
}
