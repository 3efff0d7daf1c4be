#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/system.h"

namespace sys {

OutputKind openOutput() {
  // As on Windows, a closed pipe or a file at its size limit fails the write, not the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (fcntl(STDOUT_FILENO, F_GETFD) < 0) return OutputKind::invalid;
  return isatty(STDOUT_FILENO) ? OutputKind::console : OutputKind::stream;
}

WriteResult writeStream(std::string_view bytes) {
  const ssize_t count = write(STDOUT_FILENO, bytes.data(), bytes.size());
  if (count >= 0) return {static_cast<std::size_t>(count), WriteError::none};
  return {0, errno == EBADF || errno == EPIPE ? WriteError::noReceiver : WriteError::failed};
}

std::size_t writeConsole(std::string_view bytes) { return writeStream(bytes).count; }

void writeStandardError(std::string_view bytes) {
  [[maybe_unused]] const ssize_t count = write(STDERR_FILENO, bytes.data(), bytes.size());
}

}  // namespace sys
