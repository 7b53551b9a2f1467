#pragma once
// The run-wide objects that the application root owns (the account, the configuration asset, the
// leaderboards), reached from the foundation without depending on the layers that define them. The
// application root installs itself here when it is created and removes itself when it goes.

namespace tovak::game {

class AccountViewModel;
class GameConfigs;
class LeaderboardManager;

class IAppRoot {
 public:
  virtual ~IAppRoot() = default;
  virtual game::AccountViewModel* Account() const = 0;
  virtual game::GameConfigs* Configs() const = 0;
  virtual game::LeaderboardManager* Leaderboards() const = 0;
};

class AppRoot {
 public:
  // Main thread only; the root must outlive its installation.
  static void Install(IAppRoot* root);
  static void Uninstall(IAppRoot* root);  // only when it is the installed one
  static IAppRoot* Current();
};

}  // namespace tovak::game
