// on-console writable|read-only PROGRAM: runs PROGRAM with this process's console as its standard output,
// prints the rows above the cursor, and ends with PROGRAM's status.
#include <windows.h>

#include <string>

namespace {

// The added 1000 keeps this program's own failures apart from the statuses 0, 1 and 2 of the
// program it runs: error 5 gives 1005.
void require(bool succeeded) {
  if (!succeeded) ExitProcess(1000 + GetLastError());
}

}  // namespace

int main(int argc, char** argv) {
  require(argc == 3);
  // Read access is needed in both modes, because the rows are read back through this same handle.
  const DWORD access = GENERIC_READ | (std::string(argv[1]) == "writable" ? GENERIC_WRITE : 0);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE console = CreateFileA("CONOUT$", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
  require(console != INVALID_HANDLE_VALUE);

  STARTUPINFOA streams;
  // Starting from this process's own start-up data passes its standard input and error on to the
  // child; just the output is replaced.
  GetStartupInfoA(&streams);
  streams.hStdOutput = console;
  PROCESS_INFORMATION child;
  require(CreateProcessA(argv[2], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &streams, &child));
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 0;
  require(GetExitCodeProcess(child.hProcess, &status));

  CONSOLE_SCREEN_BUFFER_INFO screen;
  require(GetConsoleScreenBufferInfo(console, &screen));
  for (SHORT y = 0; y < screen.dwCursorPosition.Y; ++y) {
    std::string row(static_cast<std::size_t>(screen.dwSize.X), ' ');
    DWORD count = 0;
    require(ReadConsoleOutputCharacterA(console, row.data(), row.size(), {0, y}, &count));
    // A blank row finds nothing, and npos + 1 wraps to 0, so the whole row is erased and an empty
    // line remains.
    row.erase(row.find_last_not_of(' ') + 1).push_back('\n');
    require(WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), row.data(), row.size(), &count, nullptr));
  }
  return static_cast<int>(status);
}
