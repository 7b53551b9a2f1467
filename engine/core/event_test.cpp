#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/event.h"
#include "engine/core/random.h"

namespace tovak::engine {
namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnHit(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void OnOther(int v) { log->push_back(name + "!" + std::to_string(v)); }
};

TEST(EventTest, MemberDelegatesCompareByReceiverAndMethod) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  using D = Delegate<void(int)>;
  EXPECT_TRUE(D(&a, &Listener::OnHit) == D(&a, &Listener::OnHit));
  EXPECT_FALSE(D(&a, &Listener::OnHit) == D(&b, &Listener::OnHit));
  EXPECT_FALSE(D(&a, &Listener::OnHit) == D(&a, &Listener::OnOther));
  auto lambda = [](int) {};
  D l1(lambda), l2(lambda);
  D copy = l1;
  EXPECT_FALSE(l1 == l2);
  EXPECT_TRUE(l1 == copy);
  EXPECT_FALSE(l1 == D(&a, &Listener::OnHit));
}

TEST(EventTest, InvokeUsesASnapshotAndRemoveTakesTheLastMatch) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Event<int> event;
  event += {&a, &Listener::OnHit};
  event += {&b, &Listener::OnHit};
  event += {&a, &Listener::OnHit};
  Delegate<void(int)> late([&](int v) { log.push_back("late:" + std::to_string(v)); });
  event += [&](int) { event -= Delegate<void(int)>(&b, &Listener::OnHit); event += late; };
  event.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));  // changes apply to the next invoke
  log.clear();
  event -= Delegate<void(int)>(&a, &Listener::OnHit);
  event -= late;
  event.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
}

TEST(RandomTest, SeededRangesAreReproducibleAndInBounds) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 6));
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 6), first[static_cast<size_t>(i)]);
  std::set<int> seen(first.begin(), first.end());
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(-5, -4), -5);
  for (int i = 0; i < 1000; ++i) {
    const float f = Random::Range(-1.0f, 1.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
    const float v = Random::value();
    EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
  }
  const std::string guid = Random::NewGuid();
  ASSERT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid[14], '4');
  EXPECT_NE(guid, Random::NewGuid());
  Random::SetSource(nullptr);
}

}  // namespace
}  // namespace tovak::engine
