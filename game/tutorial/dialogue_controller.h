#pragma once
// DialogueController: the tutorial's speech bubble. It plays a list of entries, typing each one out; a tap
// (on the dim background, forwarded by the service, or on the bubble) completes the typing or shows the
// next entry, and after the last one it raises SequenceCompleted and closes. The shape follows the side
// of the parent it stands on and the length of the text; the one text component moves into that shape.
//
// Pooled by the tutorial service (handed out active and reset, taken back reset and inactive). Members are
// set by the layout; main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/tutorial/dialogue_types.h"

namespace tovak::game {

class DialogueController : public TovakBehaviour, public engine::IPointerClickHandler {
 public:
  engine::Ref<engine::Text> dialogueText;
  std::vector<DialogueBubbleVariant> dialogueBubbleVariants;
  float charsPerSecond = 40;
  bool useUnscaledTime = true;
  int longTextThreshold = 90;  // UTF-16 code units

  // Raised when the entries are used up or the bubble is closed at once.
  engine::Event<> SequenceCompleted;

  engine::RectTransform* GetRect() const;
  engine::RectTransform* Parent() const;
  DialogueBubbleSide CurrentSide() const { return current_side_; }
  bool IsTyping() const { return is_typing_; }
  int DialogueIndex() const { return dialogue_index_; }

  // ---- placement
  // `screenPos` is a point in the parent's anchored space.
  void ShowAtScreenPosition(engine::Vector2 screenPos);
  void ShowAtWorldReference(const engine::Transform* reference);
  // Anchors the bubble at the preset's point with `offset` pointing inwards from that edge.
  void ApplyAnchorPreset(ScreenAnchorPreset preset, engine::Vector2 offset);
  // 0 at the parent's left edge, 1 at its right edge, for an x measured from the parent's centre.
  float X01FromAnchoredX(float anchoredX) const;

  // ---- content
  // Places the bubble (at `world` when given, else at `screenPos` when given) and shows the first entry.
  void PlaySequence(std::vector<DialogueEntry> entries, std::optional<engine::Vector2> screenPos = std::nullopt,
                    const engine::Transform* world = nullptr);
  void NextEntry();
  void SetDialogue(const std::string& text);
  DialogueBubbleType DecideBubbleType(const std::string& text) const;
  // Shows the variant for (side, type); std::logic_error when the template has none for the pair.
  void Activate(DialogueBubbleSide side, DialogueBubbleType type);

  // ---- typing and closing
  void StartTypewriter(float cps = -1);
  void StopTypewriter(bool complete);
  void CompleteTypewriter() { StopTypewriter(true); }
  void SkipTypingOrAdvance();
  void CloseImmediately();
  void Close();
  // Back to idle for the pool: no entries, no variant shown, no SequenceCompleted handler.
  void Reset();
  void SetAllVariantsActive(bool active);

  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  struct VariantKey {
    DialogueBubbleSide side;
    DialogueBubbleType type;
    friend bool operator==(const VariantKey&, const VariantKey&) = default;
  };
  const DialogueBubbleVariant* Find(DialogueBubbleSide side, DialogueBubbleType type) const;
  static engine::Task<void> TypeEntry(engine::Ref<DialogueController> self, engine::Ref<engine::Text> text,
                                      std::string value, float charsPerSecond, bool useUnscaledTime,
                                      uint64_t generation, engine::CancellationToken token);

  std::vector<std::pair<VariantKey, DialogueBubbleVariant>> map_;
  float last_x01_ = 0;
  engine::RoutineHandle type_routine_ = 0;
  bool is_typing_ = false;
  uint64_t typing_generation_ = 0;  // tells the routine of the current entry from a stopped one
  std::optional<std::vector<DialogueEntry>> dialogue_entries_;
  int dialogue_index_ = -1;
  DialogueBubbleSide current_side_ = DialogueBubbleSide::Left;
};

}  // namespace tovak::game
