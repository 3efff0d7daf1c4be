/*
 * Prints ten generated file names, one a line, odd numbers as .png and even ones as .jpg, and
 * returns the status from finish.
 */
#include <cstdint>

#include "platform/platform.h"

using NameTransform = Text (*)(const Text& name);

int main() {
  const NameTransform addPng = [](const Text& name) { return join(name, ".png"); };
  const NameTransform addJpg = [](const Text& name) { return join(name, ".jpg"); };

  for (std::int32_t i = 1; i <= 10; ++i) {
    const NameTransform transform = i % 2 == 0 ? addJpg : addPng;
    printLine(transform(join("filename", formatDecimal(i))));
  }
  return finish();
}
