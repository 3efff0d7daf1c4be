/// What the portable tests share with each system's own.
#pragma once

#include <doctest.h>

#include <ostream>
#include <string>
#include <vector>

inline const std::string allLines =
    "filename1.png\nfilename2.jpg\nfilename3.png\nfilename4.jpg\nfilename5.png\n"
    "filename6.jpg\nfilename7.png\nfilename8.jpg\nfilename9.png\nfilename10.jpg\n";

/// `allLines` as ten writes. Wherever the tests can see the end of a write, they mark it with '|'.
inline const std::string allWrites =
    "filename1.png\n|filename2.jpg\n|filename3.png\n|filename4.jpg\n|filename5.png\n|"
    "filename6.jpg\n|filename7.png\n|filename8.jpg\n|filename9.png\n|filename10.jpg\n|";

/// How a process ended: its exit status and all it wrote to standard error.
struct Ending {
  int status;
  std::string errors;

  bool operator==(const Ending&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Ending& ending) {
    return out << "status " << ending.status << ", standard error \"" << ending.errors << '"';
  }
};

inline const Ending success{0, ""};
inline const Ending outputLost{1, "orvane: cannot write to standard output\n"};

struct Capture {
  Ending ending;
  std::string output;
};

/// Runs a program, given with its arguments, with `input` to read and a file as standard output.
Capture run(const std::vector<std::string>& command, const std::string& input = "");
