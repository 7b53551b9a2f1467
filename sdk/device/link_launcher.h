#pragma once
// LinkLauncher: hands an https:// address to the desktop's opener (xdg-open) as a program argument
// vector: no shell ever sees the address. The app sets one on the device bridge only when the person asks
// for it (--open-links).

#include <string>
#include <string_view>
#include <vector>

namespace tovak::sdk::device {

class LinkLauncher {
 public:
  // `program` is looked up on PATH.
  explicit LinkLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
  virtual ~LinkLauncher() = default;

  // Starts the program on the address without waiting for it; false (with a warning) when the address is
  // not an https:// address of printable ASCII, or the program cannot be started. Any thread.
  virtual bool Launch(std::string_view url);

  // The program's argument vector for an address: {program, url}.
  std::vector<std::string> Arguments(std::string_view url) const { return {program_, std::string(url)}; }

  // An https:// address with a host, printable ASCII without spaces, not starting with "-".
  static bool IsLaunchable(std::string_view url);

 private:
  std::string program_;
};

}  // namespace tovak::sdk::device
