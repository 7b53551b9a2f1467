#pragma once
// Test scaffolding for the UI: a screen of a chosen size (restored afterwards), a root canvas with an
// event system and a raycaster, and elements placed by their lower-left corner in the parent's rect.
// For tests only.

#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine::testing {

// Sets the screen for the scope's life and puts the old facts back.
class ScreenScope {
 public:
  ScreenScope(int width, int height, float dpi = 420) : saved_(Application::facts()) {
    Screen::SetSize(width, height);
    Screen::SetDpi(dpi);
    Screen::SetSafeArea(std::nullopt);
  }
  ~ScreenScope() { Application::SetFacts(saved_); }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  DeviceFacts saved_;
};

// A rect under `parent` whose lower-left corner sits at (x, y) from the parent rect's lower-left corner.
inline RectTransform* Element(World& world, const std::string& name, GameObject* parent, Rect r) {
  GameObject* go = world.Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetAnchoredPosition({r.x, r.y});
  rt->SetSizeDelta({r.width, r.height});
  return rt;
}

inline Image* ImageElement(World& world, const std::string& name, GameObject* parent, Rect r) {
  return Element(world, name, parent, r)->gameObject()->AddComponent<Image>();
}

// A screen of width x height with one overlay canvas at scale 1 that takes input.
struct UiScene {
  UiScene(int width = 1080, int height = 1920) : screen(width, height) {
    eventSystem = world.Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* go = world.Create("Canvas");
    root = go->AddComponent<RectTransform>();
    canvas = go->AddComponent<Canvas>();
    raycaster = go->AddComponent<GraphicRaycaster>();
    Canvas::ForceUpdateCanvases();
  }

  ScreenScope screen;
  World world;
  EventSystem* eventSystem = nullptr;
  RectTransform* root = nullptr;
  Canvas* canvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;
};

}  // namespace tovak::engine::testing
