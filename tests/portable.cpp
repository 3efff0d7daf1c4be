/*
 * Tests the program's exact output, the length limits of join and the handling of partial writes,
 * through the run that each system's own tests define. Helper programs stand in for the real one
 * where memory must be used up or the system calls must follow a script. The macro also makes
 * doctest supply main, so just one source file of the test program may define it.
 */
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "tests/harness.h"

TEST_CASE("a file gets exactly the 141 bytes") {
  const auto [ending, output] = run({ORVANE});
  CHECK(ending == success);
  CHECK(output == allLines);
  // Nine lines of 14 bytes and one of 15; a carriage return added to the line feeds would show
  // here.
  CHECK(output.size() == 141);
}

TEST_CASE("arguments, environment and standard input change nothing") {
  // Static because putenv may keep the pointer itself, which must outlive this test.
  static char locale[] = "LC_ALL=ar_SA.UTF-8";
  REQUIRE(putenv(locale) == 0);
  const auto [ending, output] = run({ORVANE, "--help", "/?", "*", "3"}, "3\nother\n");
  CHECK(ending == success);
  CHECK(output == allLines);
}

TEST_CASE("join keeps every byte and inspects none") {
  CHECK(join("", "").empty());
  CHECK(join("", ".png") == ".png");
  CHECK(join("name", "") == "name");
  CHECK(join("a.png", ".png") == "a.png.png");
  Text bytes;
  for (int byte = 0; byte <= 0xFF; ++byte) bytes += static_cast<char>(byte);
  CHECK(join(bytes, bytes) == bytes + bytes);
}

TEST_CASE("a text that cannot be made ends the process with status 2") {
  // On 32 bits PTRDIFF_MAX - 1 is the smallest of the limits in join, elsewhere INT32_MAX is.
  const std::size_t longest = sizeof(void*) == 4 ? 2'147'483'646 : 2'147'483'647;
  const Ending noMemory{2, "orvane: out of memory\n"};
  const Ending tooLong{2, "orvane: text too long\n"};
  const struct {
    std::size_t left, right;
    Ending ending;
  } cases[] = {
      {100, 4, noMemory},          // too long to fit inside the string itself
      {longest - 4, 4, noMemory},  // the longest allowed
      {longest - 3, 4, tooLong},   // one byte more
      {SIZE_MAX, 4, tooLong},      // the sum wraps to 3
      {4, SIZE_MAX, tooLong},
  };
  for (const auto& expected : cases) {
    CAPTURE(expected.left);
    const Capture got = run({STARVED_JOIN, std::to_string(expected.left), std::to_string(expected.right)});
    CHECK(got.ending == expected.ending);
    // The missing "after" shows that the process ended inside join.
    CHECK(got.output == "before\n");
  }
}

TEST_CASE("which writes follow a partial or failed one") {
  const std::string laterWrites = allWrites.substr(allWrites.find("filename2"));
  // The scripted system calls log standard error on standard output too, so the report is expected
  // among the writes and the real standard error stays empty.
  const std::string report = outputLost.errors + "|";
  const struct {
    std::string script, writes;
    int status;
  } cases[] = {
      {"invalid", "", 0},
      {"stream gone gone gone gone gone gone gone gone gone gone", allWrites, 0},
      {"stream 5", allWrites + report, 1},
      {"stream fail", allWrites + report, 1},
      {"stream 14 fail 0 gone gone gone gone gone gone gone", allWrites + report, 1},
      {"console 5 8", "filename1.png\n|ame1.png\n|\n|" + laterWrites, 0},
      {"console 0", allWrites + report, 1},
      {"console 5 0", "filename1.png\n|ame1.png\n|" + laterWrites + report, 1},
  };
  for (const auto& expected : cases) {
    CAPTURE(expected.script);
    Capture got = run({SCRIPTED_ORVANE}, expected.script);
    std::erase(got.output, '\r');  // the log goes through a C stream
    CHECK(got.ending == Ending{expected.status, ""});
    CHECK(got.output == expected.writes);
  }
}
