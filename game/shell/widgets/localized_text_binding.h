#pragma once
// LocalizedTextBinding: shows a string-table entry in a text and follows locale changes. The binding
// keeps the entry and its arguments; the text is written when an entry is bound, when the binding is
// enabled and when the locale changes while it is enabled. Main thread only.

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/foundation/text/localization_utils.h"

namespace tovak::game {

class LocalizedTextBinding : public TovakBehaviour {
 public:
  // ---- layout data: the text it writes; the text of its own object when not set.
  engine::Ref<engine::Text> target;

  // Binds the entry and writes its text now.
  void SetStringReference(LocalizedString reference);
  // Forgets the entry and empties the text.
  void Clear();
  const LocalizedString& StringReference() const { return reference_; }
  bool IsBound() const { return !reference_.entry.empty(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  engine::Text* Target();

  LocalizedString reference_;
  engine::Subscription locale_changed_;
};

}  // namespace tovak::game
