// System calls that follow a script, read from standard input: "invalid", "console" or "stream", then a
// reply for each write: a count, or for a stream "gone" or "fail". Past the script's end all is accepted.
// Every write, those to standard error too, is logged on standard output with a '|' after it.
#include <cstdio>
#include <string>

#include "platform/system.h"

namespace sys {
namespace {

OutputKind kind;

std::string nextWord() {
  char word[16];
  return std::scanf("%15s", word) == 1 ? word : "";
}

void record(std::string_view bytes) { std::printf("%.*s|", static_cast<int>(bytes.size()), bytes.data()); }

WriteResult reply(OutputKind writtenAs, std::string_view bytes) {
  record(writtenAs == kind ? bytes : "wrong kind of write");
  const std::string word = nextWord();
  if (word == "gone") return {0, WriteError::noReceiver};
  if (word == "fail") return {0, WriteError::failed};
  return {word.empty() ? bytes.size() : std::stoul(word), WriteError::none};
}

}  // namespace

OutputKind openOutput() {
  const std::string word = nextWord();
  kind = word == "invalid"   ? OutputKind::invalid
         : word == "console" ? OutputKind::console
                             : OutputKind::stream;
  return kind;
}

WriteResult writeStream(std::string_view bytes) { return reply(OutputKind::stream, bytes); }

std::size_t writeConsole(std::string_view bytes) { return reply(OutputKind::console, bytes).count; }

void writeStandardError(std::string_view bytes) { record(bytes); }

}  // namespace sys
