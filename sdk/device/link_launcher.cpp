/*
 * Checks an address and then starts a desktop program on it as a separate process. Launch passes
 * the address through IsLaunchable first, so a refused one never reaches the spawn. A true result
 * means only that the process started: its exit status is collected on a detached thread and
 * dropped.
 */
#include "sdk/device/link_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/debug.h"

extern char** environ;

namespace tovak::sdk::device {

bool LinkLauncher::IsLaunchable(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  for (char c : url)
    if (c <= ' ' || c > '~') return false;
  const std::string_view rest = url.substr(kScheme.size());
  const size_t hostEnd = rest.find_first_of("/?#");
  return hostEnd != 0;
}

bool LinkLauncher::Launch(std::string_view url) {
  if (!IsLaunchable(url)) {
    engine::Debug::LogWarning("[device] not handed to the desktop: '" + std::string(url) + "' is not an https:// address");
    return false;
  }
  std::vector<std::string> arguments = Arguments(url);
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, so that vector must stay unchanged until
  // posix_spawnp has returned.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    engine::Debug::LogWarning("[device] cannot start " + program_ + " for '" + std::string(url) + "'");
    return false;
  }
  // The opener is not waited for; a thread of its own reaps it so that it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace tovak::sdk::device
