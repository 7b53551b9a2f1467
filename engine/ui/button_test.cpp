/*
 * Checks when a click gets through to onClick, by calling Click() directly and counting handler
 * calls. The first test runs a table of setups, each on a fresh three-level object tree; the
 * second keeps one button and changes its state between clicks.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas_group.h"

namespace tovak::engine {
namespace {

using testing::World;

// Grand -> Parent -> Self, with the button on Self.
struct Tree {
  GameObject* grand;
  GameObject* parent;
  GameObject* self;
  Button* button;
};

CanvasGroup* Group(GameObject* go, bool interactable, bool ignoreParents = false) {
  auto* group = go->AddComponent<CanvasGroup>();
  group->interactable = interactable;
  group->ignoreParentGroups = ignoreParents;
  return group;
}

struct GateCase {
  const char* name;
  // Runs after the tree is built and the handler subscribed, just before the click.
  std::function<void(Tree&)> setup;
  bool clicks;
};

TEST(ButtonTest, ClickIsGatedByInteractableActiveEnabledAndCanvasGroups) {
  const std::vector<GateCase> cases = {
      {"plain button", [](Tree&) {}, true},
      {"not interactable", [](Tree& t) { t.button->interactable = false; }, false},
      {"disabled", [](Tree& t) { t.button->SetEnabled(false); }, false},
      {"object inactive", [](Tree& t) { t.self->SetActive(false); }, false},
      {"ancestor inactive", [](Tree& t) { t.grand->SetActive(false); }, false},
      {"interactable groups all the way up",
       [](Tree& t) {
         // Parent has no group, so the check has to pass over a gap.
         Group(t.self, true);
         Group(t.grand, true);
       },
       true},
      {"blocking group on the object", [](Tree& t) { Group(t.self, false); }, false},
      {"blocking group on an ancestor", [](Tree& t) { Group(t.grand, false); }, false},
      {"disabled blocking group", [](Tree& t) { Group(t.parent, false)->SetEnabled(false); }, true},
      {"group ignoring a blocking group above it",
       [](Tree& t) {
         // The ignoring group on Parent cuts off the blocking one on Grand.
         Group(t.parent, true, true);
         Group(t.grand, false);
       },
       true},
      {"blocking group that ignores its parents", [](Tree& t) { Group(t.parent, false, true); }, false},
      {"blocking group below an ignoring one",
       [](Tree& t) {
         // Ignoring parents shields only from groups higher up; the block on Self lies below and
         // still counts.
         Group(t.self, false);
         Group(t.parent, true, true);
       },
       false},
      {"ignoring group beside a blocking one on the same object",
       [](Tree& t) {
         // Both groups on Parent must be looked at: ignoring shields from ancestors, not from a
         // group on the same object.
         Group(t.parent, true, true);
         Group(t.parent, false);
       },
       false},
      {"disabled ignoring group does not shield",
       [](Tree& t) {
         Group(t.parent, true, true)->SetEnabled(false);
         Group(t.grand, false);
       },
       false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Tree t;
    t.grand = world.Create("Grand");
    t.parent = world.Create("Parent", t.grand);
    t.self = world.Create("Self", t.parent);
    t.button = t.self->AddComponent<Button>();
    int clicks = 0;
    // Declared after the counter its handler writes to, so it is destroyed first.
    const Subscription subscription = t.button->onClick.Subscribe([&clicks] { ++clicks; });
    c.setup(t);

    t.button->Click();
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    // Compared with the button's own flag and its groups rather than with c.clicks, since Click()
    // tests active and enabled separately.
    EXPECT_EQ(t.button->IsInteractable(), t.button->interactable && IsInteractableInHierarchy(*t.self));
  }
}

TEST(ButtonTest, ClickReachesEveryHandlerAndFollowsLaterChanges) {
  World world;
  GameObject* go = world.Create("Play");
  auto* button = go->AddComponent<Button>();
  std::vector<int> calls;
  SubscriptionSet subscriptions;
  subscriptions.Add(button->onClick.Subscribe([&calls] { calls.push_back(1); }));
  subscriptions.Add(button->onClick.Subscribe([&calls] { calls.push_back(2); }));

  button->Click();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  CanvasGroup* group = Group(go, false);
  button->Click();
  EXPECT_EQ(calls.size(), 2u);

  group->interactable = true;
  button->Click();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));

  go->SetActive(false);
  button->Click();
  go->SetActive(true);
  button->Click();
  // Four calls so far, none while inactive, then one from each of the two handlers: 4 + 0 + 2 = 6.
  EXPECT_EQ(calls.size(), 6u);
}

}  // namespace
}  // namespace tovak::engine
