// The first frame-end commit handed to the prefs' writer thread after the prefs attach, of keys saved at
// once before (as the start-up's explicit saves do), allocates nothing on the main thread: the writer
// thread is started by the attachment, not by that frame. What it commits reads back as written.

#include <gtest/gtest.h>

#include <memory>

#include "app/allocation_counter.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(FirstHandedCommitAllocationTest, TheFirstCommitHandedToTheWriterAfterAttachingAllocatesNothing) {
  const auto store = std::make_shared<engine::MemoryStore>();
  engine::Prefs::SetStore(store);
  engine::testing::World world;
  world.Step();  // the engine's own first frame
  for (int attachment = 1; attachment <= 2; ++attachment) {  // the second after a detach ended the thread
    SCOPED_TRACE(attachment);
    engine::Prefs::SetInt("n", -attachment);
    ASSERT_TRUE(engine::Prefs::Save());
    engine::Prefs::AttachTo(world.GetEngine(), engine::PrefsCommit::OnWriterThread);
    engine::Prefs::SetInt("n", attachment);
    EXPECT_EQ(AllocationsDuring([&] { world.Step(); }), 0);
    engine::Prefs::FinishWriting();
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("n"), attachment);
    engine::Prefs::Detach();
  }
  engine::Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace tovak::app
