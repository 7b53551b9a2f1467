#pragma once
// DamagedStoreNotice: tells the player, in their language, that a store of theirs was found damaged at
// start-up and started over (the damaged file is kept aside). It takes the reports of
// engine::DamagedStoreReports once the main menu shows, and opens the info box once per damaged file, one
// box at a time. Owned by the application root; main thread only.

#include <deque>
#include <filesystem>
#include <set>
#include <string>

#include "engine/prefs/store_recovery.h"

namespace tovak::game {

class DamagedStoreNotice {
 public:
  // Listens to the reports (those made before are delivered now).
  DamagedStoreNotice();
  ~DamagedStoreNotice();
  DamagedStoreNotice(const DamagedStoreNotice&) = delete;
  DamagedStoreNotice& operator=(const DamagedStoreNotice&) = delete;

  // The string-table entry that tells the player what was lost: the saved progress, or a cache that
  // fills again by itself.
  static std::string DescriptionKey(const engine::DamagedStore& damaged);

 private:
  void OnReport(const engine::DamagedStore& damaged);
  void ShowNext();

  std::set<std::filesystem::path> told_;
  std::deque<engine::DamagedStore> waiting_;
  bool showing_ = false;
};

}  // namespace tovak::game
