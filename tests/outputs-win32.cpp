// orvane.exe on each kind of standard output. Handles are left for the exit to close.
#include <windows.h>

#include <functional>
#include <utility>

#include "tests/harness.h"

namespace {

// Handles made with this can be inherited, which the child needs to use them as its standard
// streams.
SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};

HANDLE checked(HANDLE handle) {
  REQUIRE(handle != INVALID_HANDLE_VALUE);
  return handle;
}

// Sharing for reading allows a program to be started while its own file is open here as its
// output.
HANDLE openPath(const char* path, DWORD access, DWORD flags = 0) {
  return checked(CreateFileA(path, access, FILE_SHARE_READ, &inherited, OPEN_EXISTING, flags, nullptr));
}

std::string readAll(HANDLE from, const char* afterEachRead = "") {
  // Only a disk file has a position to rewind. The child shares that position through the
  // inherited handle, so its writes have moved it to the end.
  if (GetFileType(from) == FILE_TYPE_DISK) SetFilePointer(from, 0, nullptr, FILE_BEGIN);
  std::string bytes;
  char buffer[256];
  for (DWORD count; ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0;) {
    bytes.append(buffer, count).append(afterEachRead);
  }
  return bytes;
}

HANDLE newFile(const std::string& bytes = "") {
  char path[MAX_PATH];
  // The 0 makes this call create the file, which is why openPath can insist on an existing one.
  // The file goes away when its last handle closes.
  REQUIRE(GetTempFileNameA(".", "out", 0, path));
  HANDLE file = openPath(path, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_DELETE_ON_CLOSE);
  DWORD count = 0;
  REQUIRE(WriteFile(file, bytes.data(), bytes.size(), &count, nullptr));
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return file;
}

/// A pipe of which each read returns one write.
struct Pipe {
  explicit Pipe(DWORD capacity = 4096) {
    static int made = 0;
    // The process number and the counter keep names apart, both between pipes of one run and
    // between runs at the same time.
    const std::string name =
        R"(\\.\pipe\orvane-)" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    reader =
        checked(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                 1, capacity, capacity, 0, nullptr));
    // Opening the name connects to the waiting instance at once, so no separate connect call is
    // needed.
    writer = openPath(name.c_str(), GENERIC_WRITE);
  }
  HANDLE reader, writer;
};

struct Launch {
  std::vector<std::string> command = {ORVANE};
  std::string input = {};
  DWORD flags = DETACHED_PROCESS;
  std::function<void()> meanwhile = [] {};
};

Ending runOn(HANDLE output, const Launch& launch = {}) {
  std::string commandLine;
  for (const std::string& word : launch.command) commandLine.append("\"").append(word).append("\" ");
  STARTUPINFOA streams{};
  streams.cb = sizeof streams;
  streams.dwFlags = STARTF_USESTDHANDLES;
  streams.hStdInput = newFile(launch.input);
  streams.hStdOutput = output;
  streams.hStdError = newFile();
  PROCESS_INFORMATION child;
  // With no program name given, the first quoted word of the command line is the program. The call
  // may write to that buffer, hence data() of a string that is not const.
  REQUIRE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, launch.flags, nullptr, nullptr,
                         &streams, &child));
  launch.meanwhile();
  REQUIRE(WaitForSingleObject(child.hProcess, 120'000) == WAIT_OBJECT_0);
  DWORD status = 0;
  REQUIRE(GetExitCodeProcess(child.hProcess, &status));
  return {static_cast<int>(status), readAll(streams.hStdError)};
}

}  // namespace

Capture run(const std::vector<std::string>& command, const std::string& input) {
  HANDLE file = newFile();
  // Braces evaluate from left to right, so the file is read after the program has ended.
  return {runOn(file, {.command = command, .input = input}), readAll(file)};
}

TEST_CASE("a pipe gets one write a line") {
  const Pipe pipe;
  CHECK(runOn(pipe.writer) == success);
  // With the last writer closed, the read after the final line fails instead of waiting, and that
  // ends readAll.
  CloseHandle(pipe.writer);
  CHECK(readAll(pipe.reader, "|") == allWrites);
}

TEST_CASE("a console shows the lines, and one that refuses them is reported") {
  // The helper gets a console without a window, passes it to the program as standard output, and
  // prints the rows it finds there into the file.
  const auto onConsole = [](const char* access) {
    HANDLE screen = newFile();
    return Capture{runOn(screen, {.command = {ON_CONSOLE, access, ORVANE}, .flags = CREATE_NO_WINDOW}),
                   readAll(screen)};
  };
  const Capture writable = onConsole("writable");
  CHECK(writable.ending == success);
  CHECK(writable.output == allLines);
  const Capture readOnly = onConsole("read-only");
  CHECK(readOnly.ending == outputLost);
  // Nothing reached the screen, so the cursor is still in the top row and the helper has no rows
  // to print.
  CHECK(readOnly.output == "");
}

TEST_CASE("output that nobody receives is no failure") {
  CHECK(runOn(openPath("NUL", GENERIC_WRITE)) == success);
  CHECK(runOn(nullptr) == success);
  // The file is open for reading only, so the writes are denied, which counts as having no
  // receiver.
  CHECK(runOn(openPath(ORVANE, GENERIC_READ)) == success);
}

TEST_CASE("the invalid handle is not written to, a stale one is, and neither is a failure") {
  // The first word goes to the helper as standard input, of which it reads one letter: an "s"
  // picks the stale handle.
  for (const auto& [handle, error] : {std::pair{"invalid", "not attempted"}, {"stale", "no receiver"}}) {
    const Capture got = run({BAD_HANDLE}, handle);
    CHECK(got.ending == success);
    CHECK(got.output == error);
  }
}

TEST_CASE("a reader that has gone is no failure") {
  const Pipe pipe(14);
  SUBCASE("closed before the run") {
    CloseHandle(pipe.reader);
    CHECK(runOn(pipe.writer) == success);
  }
  SUBCASE("disconnected before the run") {
    REQUIRE(DisconnectNamedPipe(pipe.reader));
    CHECK(runOn(pipe.writer) == success);
  }
  SUBCASE("closed while a write waits for room") {
    const auto leaveOnceFull = [&] {
      DWORD held = 0;
      // The first line fills the 14 bytes and the second waits, and the peek counts both: 28. The
      // loop gives up after about a minute, 6000 rounds of 10 ms.
      for (int tries = 0; held <= 14 && tries < 6000; ++tries) {
        Sleep(10);
        PeekNamedPipe(pipe.reader, nullptr, 0, nullptr, &held, nullptr);
      }
      CHECK(held == 28);
      CloseHandle(pipe.reader);
    };
    CHECK(runOn(pipe.writer, {.meanwhile = leaveOnceFull}) == success);
  }
}

TEST_CASE("lost output is reported") {
  // Wine's drive Z: is the host's root.
  CHECK(runOn(openPath(R"(Z:\dev\full)", GENERIC_WRITE)) == outputLost);

  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  // The first nine lines have 14 bytes each and fill the pipe exactly, so the tenth is the one
  // that is lost.
  const DWORD nineLines = 9 * 14;
  REQUIRE(CreatePipe(&reader, &writer, &inherited, nineLines));
  DWORD mode = PIPE_NOWAIT;  // once full, a write is short without an error
  REQUIRE(SetNamedPipeHandleState(writer, &mode, nullptr, nullptr));
  CHECK(runOn(writer) == outputLost);
  // Were the writer still open, the last read would wait for more.
  CloseHandle(writer);
  CHECK(readAll(reader) == allLines.substr(0, nineLines));
}
