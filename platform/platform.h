/// Texts, the line printer and exit. All of it is ready by the time `main` is called.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system.h"

/// A counted sequence of any bytes, at most 2,147,483,647 of them. When one is too long or finds no
/// memory, the process ends at once with one line on standard error and status 2.
using Text = std::string;

/// The bytes of `left` followed by those of `right`.
Text join(std::string_view left, std::string_view right);

/// The shortest decimal form of `value`.
Text formatDecimal(std::int32_t value);

/// Writes `text` and a line feed to standard output in one unbuffered write; only a console is
/// offered the rest of a line that it took in part. The result may be ignored: see `finish`.
sys::WriteResult printLine(std::string_view text);

/// The status for `main` to return: 0, or 1 with a line on standard error if output was lost.
/// Output that had nobody to receive it does not count as lost.
[[nodiscard]] int finish();
