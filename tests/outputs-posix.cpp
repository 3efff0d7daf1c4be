// The Linux program on each kind of standard output. Descriptors are left for the exit to close.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "tests/harness.h"

namespace {

// Tells runOn to close the child's standard output instead of replacing it.
constexpr int closed = -1;

int checked(int result) {
  REQUIRE(result >= 0);
  return result;
}

void put(int to, const std::string& bytes) {
  REQUIRE(write(to, bytes.data(), bytes.size()) == std::ssize(bytes));
}

// Reads to the end. The seek rewinds a file and simply fails on a pipe or terminal, which is then
// read from where it stands. The marker follows each read, so it shows the ends of writes only
// where one read returns one write.
std::string readAll(int from, const char* afterEachRead = "") {
  lseek(from, 0, SEEK_SET);
  std::string bytes;
  char buffer[256];
  for (ssize_t count; (count = read(from, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, buffer + count).append(afterEachRead);
  }
  return bytes;
}

int newFile(const std::string& bytes = "") {
  const int file = checked(memfd_create("test", MFD_CLOEXEC));
  put(file, bytes);
  lseek(file, 0, SEEK_SET);
  return file;
}

struct Pipe {
  explicit Pipe(int flags = 0) {
    int ends[2];
    // Close-on-exec matters: a child that kept the reading end would itself count as a reader, and
    // its writes would never meet a broken pipe.
    checked(pipe2(ends, O_CLOEXEC | flags));
    reader = ends[0];
    writer = ends[1];
  }
  int reader, writer;
};

struct Launch {
  std::vector<std::string> command = {ORVANE};
  std::string input = {};
  rlim_t largestFile = 1 << 20;
  std::function<void()> meanwhile = [] {};
};

Ending runOn(int output, Launch launch = {}) {
  // The one extra element stays null and ends the argument list for execv.
  std::vector<char*> argv(launch.command.size() + 1);
  for (std::size_t i = 0; i < launch.command.size(); ++i) argv[i] = launch.command[i].data();
  const int input = newFile(launch.input);
  const Pipe errors;
  const pid_t child = checked(fork());
  if (child == 0) {
    dup2(input, STDIN_FILENO);
    output == closed ? close(STDOUT_FILENO) : dup2(output, STDOUT_FILENO);
    dup2(errors.writer, STDERR_FILENO);
    std::signal(SIGPIPE, SIG_DFL);  // whoever started the tests may have had these ignored
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit fileSize{launch.largestFile, launch.largestFile};
    const rlimit memory{64 << 20, 64 << 20};  // little enough to use up
    if (setrlimit(RLIMIT_FSIZE, &fileSize) == 0 && setrlimit(RLIMIT_AS, &memory) == 0)
      execv(argv[0], argv.data());
    // Reached when a limit or execv fails. _exit leaves the test process's copied buffers and exit
    // handlers alone.
    _exit(127);
  }
  // While this copy is open, reading the errors would never come to an end.
  close(errors.writer);
  launch.meanwhile();
  int status = 0;
  checked(waitpid(child, &status, 0));
  // Death by a signal becomes a negative number, such as -13 for SIGPIPE, which no exit status can
  // equal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), readAll(errors.reader)};
}

}  // namespace

Capture run(const std::vector<std::string>& command, const std::string& input) {
  const int file = newFile();
  // Braces evaluate from left to right, so the program has ended before its file is read.
  return {runOn(file, {.command = command, .input = input}), readAll(file)};
}

TEST_CASE("a pipe gets one write a line") {
  const Pipe pipe(O_DIRECT);  // each read returns one write
  CHECK(runOn(pipe.writer) == success);
  close(pipe.writer);
  CHECK(readAll(pipe.reader, "|") == allWrites);
}

TEST_CASE("a terminal shows the lines, and one that refuses them is reported") {
  int screen = 0;
  int terminal = 0;
  termios raw{};
  // Raw mode keeps the terminal from turning each line feed into a carriage return and a line
  // feed.
  cfmakeraw(&raw);
  checked(openpty(&screen, &terminal, nullptr, &raw, nullptr));
  CHECK(runOn(terminal) == success);
  // It still counts as a terminal, so the line goes the console way, where a refused write is a
  // count of 0 and thus a short, lost line.
  const int readOnly = checked(open(ttyname(terminal), O_RDONLY | O_NOCTTY));
  CHECK(runOn(readOnly) == outputLost);
  close(readOnly);
  close(terminal);
  CHECK(readAll(screen) == allLines);
}

TEST_CASE("output that nobody receives is no failure") {
  CHECK(runOn(checked(open("/dev/null", O_WRONLY))) == success);
  CHECK(runOn(closed) == success);
  CHECK(runOn(checked(open("/dev/null", O_RDONLY))) == success);
}

TEST_CASE("a reader that has gone is no failure") {
  const Pipe pipe;
  SUBCASE("before the run") {
    close(pipe.reader);
    CHECK(runOn(pipe.writer) == success);
  }
  SUBCASE("after the first line") {
    const int capacity = checked(fcntl(pipe.writer, F_SETPIPE_SZ, 1));
    // Leaves room for exactly the 14 bytes of "filename1.png\n". The first line fills the pipe and
    // the second has to wait, until the reader closes and the write fails with a broken pipe.
    put(pipe.writer, std::string(static_cast<std::size_t>(capacity) - 14, ' '));
    const auto leaveOnceFull = [&] {
      int held = 0;
      for (int tries = 0; held < capacity && tries < 10'000; ++tries) {
        usleep(1000);
        ioctl(pipe.reader, FIONREAD, &held);
      }
      CHECK(held == capacity);
      close(pipe.reader);
    };
    CHECK(runOn(pipe.writer, {.meanwhile = leaveOnceFull}) == success);
  }
}

TEST_CASE("lost output is reported") {
  CHECK(runOn(checked(open("/dev/full", O_WRONLY))) == outputLost);
  // With 20 the second line gets 6 of its 14 bytes and later writes fail. With 140 the first nine
  // lines take 126 bytes, which leaves 14 for the 15 of the last.
  for (const rlim_t room : {20U, 140U}) {  // with 140 no write fails: the last is only short
    CAPTURE(room);
    const int file = newFile();
    CHECK(runOn(file, {.largestFile = room}) == outputLost);
    CHECK(readAll(file) == allLines.substr(0, room));
  }
}
