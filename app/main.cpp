/*
 * Turns the command line into options and acts on them: a parsing error goes to stderr with exit
 * code 2, ahead of help and the run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const tovak::app::ParseResult parsed = tovak::app::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tovak: %s\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(tovak::app::Usage().c_str(), stdout);
    return 0;
  }
  return tovak::app::Run(parsed.options);
}
