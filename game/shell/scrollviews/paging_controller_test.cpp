/*
 * Checks the pager through the indexes it announces rather than through its getters, so a missing
 * or extra announcement fails a test as surely as a wrong index. The fixture records announcements
 * in seen, and each test drives Setup, Next, Previous or Notify and compares the whole record.
 */
#include "game/shell/scrollviews/paging_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using Transition = PagingController::TransitionType;

struct PagingFixture : ::testing::Test {
  engine::testing::World world;
  PagingController* pager = world.Create("Pager")->AddComponent<PagingController>();
  std::vector<int32_t> seen;
  // Declared after seen, which its handler writes to, so it is destroyed first.
  engine::Subscription subscription = pager->OnPageChanged.Subscribe([this](int32_t i) { seen.push_back(i); });
};

TEST_F(PagingFixture, SetupClampsToTheLastPageAndAlwaysAnnounces) {
  pager->Setup(5, Transition::Limited, 9);
  pager->Setup(5, Transition::Limited, 4);
  // The count of 0 gives min(0, -1) = -1, and that is announced too.
  pager->Setup(0, Transition::Limited);
  pager->Setup(3, Transition::Looped, -2);  // a negative index stays as given
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 4, -1, -2}));
}

TEST_F(PagingFixture, StepsFollowTheRuleAtTheEnds) {
  struct Step {
    int32_t count;
    Transition rule;
    int32_t start;
    bool next;
    std::vector<int32_t> announced;  // after Setup's own announcement
  };
  // With no pages, Setup leaves the index at -1: Limited stops because -1 >= 0 - 1 going on and -1
  // <= 0 going back, and Looped returns before the modulo.
  const Step steps[] = {
      {3, Transition::Looped, 2, true, {0}},  {3, Transition::Looped, 0, false, {2}},
      {3, Transition::Limited, 2, true, {}},  {3, Transition::Limited, 0, false, {}},
      {3, Transition::Limited, 1, true, {2}}, {3, Transition::Limited, 1, false, {0}},
      {0, Transition::Limited, 0, true, {}},  {0, Transition::Limited, 0, false, {}},
      {0, Transition::Looped, 0, true, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.count << " pages from " << s.start << (s.next ? " next" : " previous"));
    pager->Setup(s.count, s.rule, s.start);
    seen.clear();
    s.next ? pager->Next() : pager->Previous();
    EXPECT_EQ(seen, s.announced);
  }
}

TEST_F(PagingFixture, NotifyRepeatsTheIndexToEveryHandlerInOrder) {
  std::vector<int> order;
  engine::Subscription second = pager->OnPageChanged.Subscribe([&](int32_t) { order.push_back(2); });
  engine::Subscription third = pager->OnPageChanged.Subscribe([&](int32_t) { order.push_back(3); });
  pager->Setup(4, Transition::Looped, 1);
  // Assigning an empty subscription ends the second one, so Setup adds 2 and 3 but Notify adds
  // only 3.
  second = {};
  pager->Notify();
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(order, (std::vector<int>{2, 3, 3}));
}

}  // namespace
}  // namespace tovak::game
