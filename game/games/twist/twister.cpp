/*
 * Runs the reel as a list of cells, top first: each step returns the bottom item to its pool, puts
 * a new item in the top cell and slides the others down by one. SpinToAsync draws up the plan of
 * elements and Spin plays it over the frames. Both compare their generation number with the
 * current one after waiting, so a stopped or replaced spin leaves without changing the newer
 * state. Awake has to run before a spin, because it fills the cells and creates one pool per
 * template.
 */
#include "game/games/twist/twister.h"

#include <algorithm>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

namespace {

void PlayClip(const engine::AudioClipPtr& clip) {
  IFeedbackProvider* feedback = nullptr;
  if (clip && ServiceManager::TryGet(feedback) && feedback) feedback->Feed(clip, 1, 0.5f, false);
}

constexpr int kResultPauseMs = 750;

}  // namespace

void TwistItem::AnimateResult() {
  ++appear_count_;
  PlayClip(appearSound);
}

// ---- the plan and timing

int32_t Twister::TargetStep(int32_t steps, int32_t cells) { return std::max(0, steps - cells / 2 - 1); }

// Maps the step onto 0..1 and blends from maxStepDuration to minStepDuration. With the default
// values and 10 steps, step 0 takes 0.2 s, step 3 about 0.16 s and step 9 0.05 s. A single step
// counts as the start, and the clamp keeps a custom curve between the two durations.
float Twister::StepDuration(int32_t step, int32_t steps) const {
  const float at = steps > 1 ? static_cast<float>(step) / static_cast<float>(steps - 1) : 0.0f;
  const float t = std::clamp(at, 0.0f, 1.0f);
  const float curve = std::clamp(speedCurve ? speedCurve(t) : t * t * (3 - 2 * t), 0.0f, 1.0f);
  return maxStepDuration + (minStepDuration - maxStepDuration) * curve;
}

// The cells are centred on y = 0. Three cells of height 200 lie at 200, 0 and -200.
float Twister::CellY(int32_t cell) const {
  return cellHeight * static_cast<float>(cellCount - 1) / 2.0f - cellHeight * static_cast<float>(cell);
}

// ---- items

void Twister::Awake() {
  // Each element's pool starts with as many items as the cells and the entering item can show of it at
  // once, so a spin only ever reuses items: a steady frame makes none.
  const size_t idleCap = static_cast<size_t>(std::max(spinSteps, 1));
  const size_t warm = std::min(idleCap, static_cast<size_t>(std::max(cellCount, 0)) + 1);
  engine::GameObject* parent = container ? container->gameObject() : gameObject();
  pools_.assign(twistItemTemplates.size(), {});
  for (size_t t = 0; t < twistItemTemplates.size(); ++t) {
    pools_[t].reserve(idleCap);
    for (size_t i = 0; i < warm; ++i) {
      TwistItem* made = engine::Instantiate(twistItemTemplates[t].prefab, parent);
      if (!made) break;
      made->elementType = twistItemTemplates[t].element;
      made->gameObject()->SetActive(false);
      pools_[t].emplace_back(made);
    }
  }
  active_cells_.clear();
  active_cells_.reserve(static_cast<size_t>(std::max(cellCount, 0)) + 1);
  for (int32_t i = 0; i < cellCount; ++i) {
    TwistItem* item = TakeItem(RandomElement());
    if (item) item->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, CellY(i)});
    // An empty reference still takes its place, so that the index in active_cells_ stays the cell
    // number that CellY expects.
    active_cells_.emplace_back(item);
  }
}

ElementType Twister::RandomElement() const {
  if (twistItemTemplates.empty()) return ElementType::Gray;
  const int index = engine::Random::Range(0, static_cast<int>(twistItemTemplates.size()));
  return twistItemTemplates[static_cast<size_t>(index)].element;
}

// Reuses the last idle item of the element, skipping items destroyed while they were in the pool,
// and instantiates one only when the pool runs out. An element without a template gives nullptr,
// and its cell stays empty.
TwistItem* Twister::TakeItem(ElementType element) {
  for (size_t t = 0; t < twistItemTemplates.size(); ++t) {
    if (twistItemTemplates[t].element != element) continue;
    std::vector<engine::Ref<TwistItem>>& pool = pools_[t];
    while (!pool.empty()) {
      TwistItem* idle = pool.back().get();
      pool.pop_back();
      if (!idle) continue;
      idle->gameObject()->SetActive(true);
      return idle;
    }
    engine::GameObject* parent = container ? container->gameObject() : gameObject();
    TwistItem* made = engine::Instantiate(twistItemTemplates[t].prefab, parent);
    if (made) made->elementType = element;
    return made;
  }
  return nullptr;
}

// Hides the item and files it under its own elementType. It is destroyed when that pool is full or
// no template has the element.
void Twister::ReturnItem(TwistItem* item) {
  if (!item) return;
  item->gameObject()->SetActive(false);
  for (size_t t = 0; t < twistItemTemplates.size(); ++t) {
    if (twistItemTemplates[t].element != item->elementType) continue;
    // At most spinSteps idle items per element: a spin never needs more.
    if (pools_[t].size() < static_cast<size_t>(std::max(spinSteps, 1))) {
      pools_[t].emplace_back(item);
      return;
    }
  }
  engine::Object::Destroy(item->gameObject());
}

// ---- a spin

void Twister::Stop() {
  // Raising the number is what ends a running spin: its coroutine sees the difference when it next
  // resumes, and the items stay where they are.
  ++spin_generation_;
  is_spinning_ = false;
}

engine::Task<engine::Ref<TwistItem>> Twister::SpinToAsync(ElementType target) {
  Stop();
  is_spinning_ = true;
  const uint64_t generation = spin_generation_;
  std::deque<ElementType> plan;
  // With 10 steps and 3 cells this is step 8: the item enters at the top in step 8, and step 9
  // pushes it down to cell 1, the middle.
  const int32_t targetStep = TargetStep(spinSteps, cellCount);
  for (int32_t k = 0; k < spinSteps; ++k) plan.push_back(k == targetStep ? target : RandomElement());
  PlayClip(spinSound);
  auto spin = Spin(std::move(plan), generation, DestroyToken());
  co_await spin;
  engine::Ref<TwistItem> result;
  // A stopped spin returns an empty reference. It must not clear is_spinning_, which may already
  // belong to a newer spin.
  if (generation != spin_generation_) co_return result;  // stopped
  const size_t middle = static_cast<size_t>(cellCount / 2);
  if (middle < active_cells_.size()) result = active_cells_[middle];
  if (TwistItem* item = result.get()) {
    item->AnimateResult();
    item->transform()->SetAsLastSibling();
  }
  is_spinning_ = false;
  co_return result;
}

// The plan is taken by value so that the coroutine owns it across its waits.
engine::Task<void> Twister::Spin(std::deque<ElementType> plan, uint64_t generation, engine::CancellationToken token) {
  const int32_t steps = static_cast<int32_t>(plan.size());
  for (int32_t k = 0; k < steps && !active_cells_.empty(); ++k) {
    // The leaving item goes back before the entering one is taken, so the same object can come in
    // again at the top if the elements match.
    ReturnItem(active_cells_.back().get());
    active_cells_.pop_back();
    TwistItem* entering = TakeItem(plan[static_cast<size_t>(k)]);
    if (entering) entering->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, CellY(0)});
    active_cells_.insert(active_cells_.begin(), engine::Ref<TwistItem>(entering));
    const float duration = StepDuration(k, steps);
    std::vector<float>& from = step_from_y_;  // reused: a spin step allocates nothing once warm
    from.clear();
    // Cell 0 already stands in its place and does not move, so from[c - 1] belongs to cell c. An
    // empty cell adds a value too, which keeps the two lists in line.
    for (size_t c = 1; c < active_cells_.size(); ++c)
      from.push_back(active_cells_[c] ? active_cells_[c]->GetComponent<engine::RectTransform>()->anchoredPosition().y : CellY(static_cast<int32_t>(c)));
    float elapsed = 0;
    while (elapsed < duration) {
      auto frame = engine::NextFrame(token);
      co_await frame;
      if (generation != spin_generation_) co_return;
      elapsed += engine::Time::deltaTime();
      // Capping at 1 makes the last frame of a step land exactly on the cell positions, however
      // long that frame was.
      const float t = std::min(elapsed / duration, 1.0f);
      for (size_t c = 1; c < active_cells_.size(); ++c)
        if (TwistItem* item = active_cells_[c].get())
          item->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, from[c - 1] + (CellY(static_cast<int32_t>(c)) - from[c - 1]) * t});
    }
  }
  // Holds the finished reel still before the result is announced. A Stop during this pause is
  // caught by the check in SpinToAsync.
  auto pause = engine::Delay(kResultPauseMs, engine::DelayType::DeltaTime, token);
  co_await pause;
}

}  // namespace tovak::game
