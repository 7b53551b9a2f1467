/*
 * Checks that DefaultInstance makes its object on the first Get, swaps it on Set and makes just
 * one when threads race. The slot is process-wide, so each test uses its own type and empties the
 * slot at the end.
 */
#include "sdk/common/default_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace tovak::sdk {
namespace {

struct Service {
  int id = 0;
};

TEST(DefaultInstanceTest, TheFirstReadMakesTheInstanceAndASetReplacesIt) {
  using Slot = DefaultInstance<Service>;
  Slot::Set(nullptr);
  int made = 0;
  const auto make = [&] {
    ++made;
    // The id is the number of makes so far, which tells the instances apart: 1 for first, 2 after
    // the reset.
    return std::make_shared<Service>(Service{made});
  };
  const std::shared_ptr<Service> first = Slot::Get(make);
  EXPECT_EQ(Slot::Get(make), first);
  EXPECT_EQ(made, 1);

  auto installed = std::make_shared<Service>(Service{42});
  Slot::Set(installed);
  EXPECT_EQ(Slot::Get(make), installed);
  Slot::Set(nullptr);
  EXPECT_EQ(Slot::Get(make)->id, 2) << "after a reset the next read makes a new one";
  EXPECT_EQ(first->id, 1) << "a holder keeps what it was given";
  Slot::Set(nullptr);
}

TEST(DefaultInstanceTest, ThreadsThatAskAtOnceShareOneInstance) {
  struct Shared {};
  using Slot = DefaultInstance<Shared>;
  std::atomic<int> made = 0;
  std::atomic<bool> go = false;
  // Sized up front: each thread writes its own element, so no lock is needed.
  std::vector<std::shared_ptr<Shared>> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = Slot::Get([&] {
        ++made;
        std::this_thread::yield();  // widen the window a second maker would need
        return std::make_shared<Shared>();
      });
    });
  }
  // Releases the waiting threads together, so that their calls to Get can overlap.
  go = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(made, 1);
  for (const auto& instance : seen) EXPECT_EQ(instance, seen.front());
  Slot::Set(nullptr);
}

}  // namespace
}  // namespace tovak::sdk
