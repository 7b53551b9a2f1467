/*
 * Defers writing a text value until a commit needs it. Construction subscribes to the
 * before-commit event, whose handler calls Flush; Flush does nothing unless MarkChanged has set
 * the flag.
 */
#include "game/foundation/persistence/prefs_document.h"

#include <exception>
#include <utility>

#include "engine/core/debug.h"
#include "engine/prefs/prefs.h"
#include "game/foundation/persistence/json_text_writer.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {

PrefsDocument::PrefsDocument(std::string key, Writer writer) : key_(std::move(key)), writer_(std::move(writer)) {
  before_commit_ = engine::Prefs::BeforeCommit().Subscribe({this, &PrefsDocument::OnBeforeCommit});
}

void PrefsDocument::MarkChanged() {
  changed_ = true;
  if (!engine::Prefs::Attached()) Flush();
}

bool PrefsDocument::Flush() {
  if (!changed_) return true;
  json_.clear();
  try {
    writer_(json_);
  } catch (...) {
    engine::Debug::LogException(std::current_exception());
    return false;
  }
  // Cleared only once the writer has returned, so a throw leaves the change pending.
  changed_ = false;
  // The single-value wrapper of a text, as PrefsUtils writes it.
  stored_.assign("{\"d\":");
  // {"Gem":2} is stored as {"d":"{\"Gem\":2}"}.
  AppendJsonString(stored_, json_, true);
  stored_.push_back('}');
  PrefsUtils::StoreWrittenText(key_, json_, stored_);
  return true;
}

}  // namespace tovak::game
