#pragma once
// EngineUtils: small operations over scene objects, the screen, the clipboard and colours. Main thread only
// where they touch scene objects, the clipboard or the device facts.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"
#include "engine/ui/bounds.h"
#include "engine/ui/sprite.h"

namespace tovak::game {

class EngineUtils {
 public:
  EngineUtils() = delete;

  // Keeps `totalObjects` as a list that only grows and shows its first `itemCount` entries: copies of
  // `prefab` are made under `parent` until the list holds itemCount, each handed to `onInstantiate`;
  // then `activeObjects` gets the first itemCount entries (activated) and the rest are deactivated.
  // Entries whose object was destroyed are dropped first. T: a Behaviour type, or GameObject (or a base
  // of it). Main thread only.
  template <class T, class P>
  static void CreateObjects(int32_t itemCount, const engine::Prefab<P>& prefab, engine::Transform* parent,
                            std::vector<engine::Ref<T>>& totalObjects, std::vector<engine::Ref<T>>& activeObjects,
                            const std::function<void(engine::GameObject*)>& onInstantiate = {});

  // The names from the highest ancestor reached down to `transform`, at most maxDeep levels, joined by
  // "/", each followed by detailsFunc's text for its transform when given.
  static std::string GetObjectPathInScene(const engine::Transform* transform, int32_t maxDeep,
                                          const std::function<std::string(const engine::Transform*)>& detailsFunc = {});

  // A screen diagonal of at least 7 inches; false when the screen reports no density.
  static bool IsTablet();
  // A device model containing "sdk" or "emulator" (any case) on a device named "unknown" or "<unknown>".
  static bool IsEmulator();

  // "RRGGBBAA": each channel clamped to [0, 1], times 255, rounded half to even, two upper-case hex digits.
  static std::string ColorToHex(const engine::Color& color);
  // Red, green and blue from the hex pairs at 0, 2 and 4 (no leading "#"), alpha 1. std::invalid_argument
  // when those six characters are not hex digits.
  static engine::Color HexToColor(std::string_view hex);

  // `step` colours evenly spread over the gradient (colour i at i / (step - 1)); one colour gives the
  // first point; none for a step below 1.
  static std::vector<engine::Color> GenerateGradientPoints(const std::vector<engine::Color>& points, int32_t step);
  // The piecewise-linear gradient through `points` at `time` in [0, 1] (clamped; NaN counts as 0). Fewer
  // than two points: the error "At least two points are required" and white.
  static engine::Color GenerateGradientPoint(const std::vector<engine::Color>& points, float time);

  // "<UTC milliseconds>_<32 lower-case hex digits of a random GUID>".
  static std::string CreateUniqueId();

  // The canvas size a reference resolution scales to on this screen (width or height kept, the other
  // stretched by the aspect ratios); the reference itself when the screen or the reference has no size.
  static engine::Vector2 GetCanvasWidthHeightAfterScale(engine::Vector2 refResolution);

  // The smallest axis-aligned world box around the bounds of every renderer on `parent` and below it
  // whose object is active; it starts as the empty box at the origin, so the origin is always inside.
  static engine::Bounds CalculateCombinedBound(const engine::GameObject& parent);

  // Puts the text on the system clipboard: the window's while one is open, else the engine keeps it
  // (engine/render/clipboard.h). Main thread only.
  static void CopyToClipboard(std::string_view text);

  // A sprite over the whole texture with its pivot at the centre; null for no texture.
  static engine::SpritePtr GetSprite(engine::TexturePtr texture);

  // Gives the animator an override controller over its current one that plays `clip` in place of every
  // clip of that controller; nothing without an animator or a controller. Main thread only.
  static void OverrideAnimation(engine::Animator* animator, engine::AnimationClipPtr clip);

  // 1 when source differs from reverse, else 0.
  static constexpr int32_t ToInt(bool source, bool reverse) { return source != reverse ? 1 : 0; }

 private:
  template <class T>
  static engine::GameObject* GameObjectOf(T* object) {
    if constexpr (std::is_base_of_v<engine::Component, T>) return object->gameObject();
    else return dynamic_cast<engine::GameObject*>(object);
  }
};

// ---- templates ----

template <class T, class P>
void EngineUtils::CreateObjects(int32_t itemCount, const engine::Prefab<P>& prefab, engine::Transform* parent,
                                std::vector<engine::Ref<T>>& totalObjects, std::vector<engine::Ref<T>>& activeObjects,
                                const std::function<void(engine::GameObject*)>& onInstantiate) {
  if constexpr (!std::is_base_of_v<engine::Behaviour, T> && !std::is_base_of_v<T, engine::GameObject>) {
    engine::Debug::LogError("You can't instantiate object which type non derived Behaviour or is not type SceneObject!");
    return;
  } else {
    std::erase_if(totalObjects, [](const engine::Ref<T>& entry) {
      return !entry || entry->IsDestroyRequested() || GameObjectOf(entry.get())->IsDestroyRequested();
    });
    const size_t wanted = itemCount > 0 ? static_cast<size_t>(itemCount) : 0;
    while (totalObjects.size() < wanted) {
      P* built = engine::Instantiate(prefab, parent);
      if (!built) return;  // the prefab logged why
      engine::GameObject* copy = built->gameObject();
      if (onInstantiate) onInstantiate(copy);
      T* entry = nullptr;
      if constexpr (std::is_base_of_v<T, engine::GameObject>) entry = copy;
      else entry = copy->GetComponent<T>();
      if (!entry) {
        engine::Debug::LogError("Prefab '" + prefab.name() + "' has no " + engine::ShortTypeName<T>());
        engine::Object::Destroy(copy);
        return;
      }
      totalObjects.emplace_back(entry);
    }
    activeObjects.clear();
    for (size_t i = 0; i < totalObjects.size(); ++i) {
      T* entry = totalObjects[i].get();
      if (i < wanted) activeObjects.push_back(totalObjects[i]);
      GameObjectOf(entry)->SetActive(i < wanted);
    }
  }
}

}  // namespace tovak::game
