/*
 * Builds texts and prints lines on top of the bare system calls. Static initialization runs
 * startUp, which sets the out-of-memory handler and then classifies standard output. printLine
 * chooses its route by that kind and records a loss in outputLost, which finish turns into the
 * exit status.
 */
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <new>

using sys::OutputKind;
using sys::WriteError;
using sys::WriteResult;

namespace {

[[noreturn]] void fatal(std::string_view line) {
  sys::writeStandardError(line);
  std::_Exit(2);
}

OutputKind startUp() {
  // Not a catch of std::bad_alloc: throwing it takes memory too.
  std::set_new_handler([] { fatal("orvane: out of memory\n"); });
  return sys::openOutput();
}

const OutputKind outputKind = startUp();
bool outputLost = false;

WriteResult sendToConsole(std::string_view line) {
  std::size_t count = 0;
  while (count < line.size()) {
    const std::size_t taken = sys::writeConsole(line.substr(count));
    // Without this exit, a console that takes nothing would be offered the same bytes for ever.
    if (taken == 0) return {count, WriteError::shortWrite};
    count += taken;
  }
  return {count, WriteError::none};
}

WriteResult sendToStream(std::string_view line) {
  const WriteResult result = sys::writeStream(line);
  if (result.error == WriteError::none && result.count < line.size()) {
    return {result.count, WriteError::shortWrite};
  }
  return result;
}

}  // namespace

Text join(std::string_view left, std::string_view right) {
  Text text;
  // On 32 bits `max_size` promises a byte too many: with its terminator, the allocator would refuse it.
  const auto limit = std::min<std::size_t>({INT32_MAX, text.max_size(), PTRDIFF_MAX - 1});
  // The sum of the sizes could wrap.
  if (left.size() > limit || right.size() > limit - left.size()) fatal("orvane: text too long\n");
  // Taking the whole room here makes a lack of memory show before either append reads a byte.
  text.reserve(left.size() + right.size());
  text.append(left).append(right);
  return text;
}

Text formatDecimal(std::int32_t value) { return std::to_string(value); }

WriteResult printLine(std::string_view text) {
  if (outputKind == OutputKind::invalid) return {0, WriteError::invalidArgument};
  const Text line = join(text, "\n");
  const WriteResult result = outputKind == OutputKind::console ? sendToConsole(line) : sendToStream(line);
  // A missing receiver is left out on purpose, and a later line that succeeds does not clear the
  // flag.
  if (result.error == WriteError::shortWrite || result.error == WriteError::failed) outputLost = true;
  return result;
}

int finish() {
  if (!outputLost) return 0;
  sys::writeStandardError("orvane: cannot write to standard output\n");
  return 1;
}
