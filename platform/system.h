/// The bare system calls. Each system has one source file for them, picked by the build.
#pragma once

#include <cstddef>
#include <string_view>

namespace sys {

enum class OutputKind {
  invalid,  ///< the process was started with the invalid handle
  console,
  stream,  ///< anything else, usable or not: a file, a pipe, a device
};

enum class WriteError {
  none,
  invalidArgument,  ///< no write was attempted, for want of a handle
  noReceiver,       ///< the handle is null, stale or read-only, or the pipe's reader has gone
  shortWrite,       ///< the line did not go out whole
  failed,           ///< any other error: a full disk, an I/O error
};

struct WriteResult {
  std::size_t count;
  WriteError error;
};

/// Takes the standard-output handle and classifies it. Called once, before `main`.
OutputKind openOutput();

/// One write to a stream, which may take fewer bytes than offered without an error.
WriteResult writeStream(std::string_view bytes);

/// One write to a console. Returns how many bytes it took, 0 on failure.
std::size_t writeConsole(std::string_view bytes);

/// One write to standard error, whose failure is ignored. Allocates nothing.
void writeStandardError(std::string_view bytes);

}  // namespace sys
