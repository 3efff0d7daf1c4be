// starved-join LEFT RIGHT: uses up all memory, then joins two texts that claim those lengths.
// The join must end the process before it reads them, so their bytes need not exist.
#include <cstdlib>

#include "platform/platform.h"

namespace {

void* volatile lastBlock;  // or the compiler drops the allocations

std::string_view claim(const char* length) {
  return {length, static_cast<std::size_t>(std::strtoull(length, nullptr, 10))};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return EXIT_FAILURE;
  // Parsed first: under Wine, doing so later makes some memory free again.
  const std::string_view left = claim(argv[1]);
  const std::string_view right = claim(argv[2]);
  printLine("before");
  for (std::size_t size = 1 << 30; size > 0; size /= 2) {
    do {
      lastBlock = std::malloc(size);
    } while (lastBlock != nullptr);
  }
  join(left, right);
  printLine("after");
  return finish();
}
