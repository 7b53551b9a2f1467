#pragma once
// PrefsDocument: a text value of PrefsUtils (a whole dictionary's JSON, such as the player's property bag)
// whose owner keeps the live data and only marks it changed. The JSON is written once per commit, just
// before the commit is made (engine::Prefs::BeforeCommit), into buffers the document keeps, so a change
// costs nothing and a commit of a document of about the same size allocates nothing. The key is stored as
// PrefsUtils::SetValue<std::string> stores it, and a write of the document lands after any PrefsUtils::Save
// of the key asked for before it.
//
// Main thread only. The writer runs inside the commit's preparation: it must read the owner's state as it
// is then and touch nothing else. A change not yet written when the document goes is dropped: owners that
// must keep it save before they go (the account saves synchronously on focus loss and quit).

#include <functional>
#include <string>

#include "engine/core/subscription.h"

namespace tovak::game {

class PrefsDocument {
 public:
  // Appends the document's compact JSON to the text it is given (which starts empty).
  using Writer = std::function<void(std::string& json)>;

  PrefsDocument(std::string key, Writer writer);
  PrefsDocument(const PrefsDocument&) = delete;
  PrefsDocument& operator=(const PrefsDocument&) = delete;

  // The next commit writes the document; with no engine attached to commit at frame ends
  // (engine::Prefs::Attached), it is written now.
  void MarkChanged();
  // Forgets a change not yet written (the key was deleted, or written another way).
  void Discard() { changed_ = false; }
  bool Changed() const { return changed_; }
  // Writes the document into the store now when it changed; false, logged and still changed when the
  // writer failed.
  bool Flush();

  const std::string& Key() const { return key_; }

 private:
  void OnBeforeCommit() { Flush(); }

  std::string key_;
  Writer writer_;
  std::string json_;    // the document's JSON, reused
  std::string stored_;  // its stored form {"d":"<escaped JSON>"}, reused
  bool changed_ = false;
  engine::Subscription before_commit_;
};

}  // namespace tovak::game
