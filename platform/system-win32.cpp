/*
 * Keeps the standard-output handle that openOutput fetches and writes through it, so openOutput
 * must run before writeStream or writeConsole. Failed stream writes are sorted by error code into
 * output without a receiver and output that was lost.
 */
#include <windows.h>

#include "platform/system.h"

namespace sys {
namespace {

HANDLE output = nullptr;

}  // namespace

OutputKind openOutput() {
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == INVALID_HANDLE_VALUE) return OutputKind::invalid;
  // Not GetFileType: NUL is a character device too.
  DWORD mode = 0;
  return GetConsoleMode(output, &mode) ? OutputKind::console : OutputKind::stream;
}

WriteResult writeStream(std::string_view bytes) {
  DWORD count = 0;
  if (WriteFile(output, bytes.data(), bytes.size(), &count, nullptr)) return {count, WriteError::none};
  switch (GetLastError()) {
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return {count, WriteError::noReceiver};
    default:
      return {count, WriteError::failed};
  }
}

std::size_t writeConsole(std::string_view bytes) {
  DWORD count = 0;
  return WriteConsoleA(output, bytes.data(), bytes.size(), &count, nullptr) ? count : 0;
}

void writeStandardError(std::string_view bytes) {
  DWORD count = 0;
  // The handle is fetched on each call, so a message can go out even before openOutput has run.
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), bytes.size(), &count, nullptr);
}

}  // namespace sys
