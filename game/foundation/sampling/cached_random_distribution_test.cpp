/*
 * Checks how samplers persist their batches, through the public interface and the text left in an
 * in-memory prefs store. The fixture installs a fresh store for each test. A typical case plants
 * or produces a record, makes a sampler under the same key, lets its restore end with Settle, then
 * compares draws, position and stored text. Fixed uniform sequences make the outcome of a new
 * batch known beforehand, so a resumed batch can be told from a redrawn one. The record tests at
 * the end need no store: they check the fit rules and the exact JSON text.
 */
#include "game/foundation/sampling/cached_random_distribution.h"

#include <gtest/gtest.h>

#include "game/foundation/sampling/uniform_sequence_test_util.h"

#include <deque>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/random.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {
namespace {

using engine::testing::World;

// Gives each test its own store and engine world. Samplers are locals of the test bodies, so they
// are destroyed before TearDown takes the store away.
class CachedSamplerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_shared<engine::MemoryStore>();
    engine::Prefs::SetStore(store_);
    // PrefsUtils keeps a cache of its own, so replacing the store is not enough: a value cached by
    // an earlier test could otherwise answer for a key here.
    PrefsUtils::ClearCacheForTests();
  }
  void TearDown() override {
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }
  // Lets the sampler's restore and save finish (they hop to the thread pool and back).
  void Settle(CachedRandomDistribution& sampler) {
    // An invalid task counts as finished, which is how LastSave, an empty task, passes. A failing
    // ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(world.StepUntil([&] {
      return (!sampler.LastRestore().Valid() || sampler.LastRestore().IsCompleted()) &&
             (!sampler.LastSave().Valid() || sampler.LastSave().IsCompleted());
    }, 100000));
  }
  // Swaps the seeded generator for a fixed cycle right after construction, before a batch is
  // drawn. With probabilities {0.5, 0.5} the cycle gives 0, 1, 0, 1, because 0.1 and 0.3 lie below
  // the first sum 0.5 while 0.6 and 0.9 reach only the second, 1.0.
  std::unique_ptr<CachedRandomDistribution> Make(std::vector<float> p, int32_t size, int32_t threshold,
                                                 std::string key = "pb_0_1") {
    auto sampler = DistributorCreation::CreateCachedRandomDistribution(std::move(p), size, std::move(key), threshold);
    sampler->SetUniformSource(testing::CycleOf({0.1, 0.6, 0.3, 0.9}));
    return sampler;
  }
  // An empty optional means that the key is missing. Tests that dereference the result directly
  // rely on a record having been written before.
  std::optional<std::string> Stored(const std::string& key) {
    return PrefsUtils::GetValue<std::optional<std::string>>(key, std::nullopt);
  }

  World world;
  std::shared_ptr<engine::MemoryStore> store_;
};

// Uses a try block instead of EXPECT_THROW because the message is part of the contract; FAIL is
// reached only when the constructor does not throw.
TEST_F(CachedSamplerTest, AThresholdBelowOneIsRefused) {
  try {
    CachedRandomDistribution({0}, {1.0f}, 10, "k", 0);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "saveThreshold must be greater than 0");
  }
}

TEST_F(CachedSamplerTest, SavesFollowEveryThresholdthPositionFromOne) {
  auto sampler = Make({0.5f, 0.5f}, 20, 3);
  Settle(*sampler);
  std::vector<int> savedAfter;
  for (int draw = 1; draw <= 9; ++draw) {
    // A save shows up as changed text: each one within this batch of 20 stores a higher position
    // than the one before.
    const std::optional<std::string> before = Stored("pb_0_1");
    sampler->GetValue();  // with no engine committing at frame ends, a save is written at once
    if (Stored("pb_0_1") != before) savedAfter.push_back(draw);
  }
  // Draw n hands out position n - 1, so with a threshold of 3 the positions 1, 4 and 7 belong to
  // draws 2, 5 and 8. Draw 9 hands out position 8 and saves nothing, which is why the record below
  // still says 7.
  EXPECT_EQ(savedAfter, (std::vector<int>{2, 5, 8}));
  const DistributionSampleData record = ParseStoredJson(*Stored("pb_0_1"));
  EXPECT_EQ(record.index, 7);
  EXPECT_EQ(record.probabilities, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(record.samples.size(), 20u);
}

TEST_F(CachedSamplerTest, ARestartGoesOnFromThePositionLastSaved) {
  std::vector<int32_t> firstRun;
  {
    auto sampler = Make({0.25f, 0.25f, 0.5f}, 12, 1);
    Settle(*sampler);
    for (int i = 0; i < 5; ++i) {
      firstRun.push_back(sampler->GetValue());
      Settle(*sampler);
    }
    // Four more draws after the first five make nine, the last at position 8. With a threshold of
    // 1 that position is stored too.
    for (int i = 0; i < 4; ++i) firstRun.push_back(sampler->GetValue()), Settle(*sampler);
  }
  auto restarted = Make({0.25f, 0.25f, 0.5f}, 12, 1);
  restarted->SetUniformSource(testing::CycleOf({0.99}));  // a fresh batch would be all 2s
  Settle(*restarted);
  const DistributionSampleData stored = ParseStoredJson(*Stored("pb_0_1"));
  EXPECT_EQ(stored.index, 8);
  EXPECT_EQ(restarted->GetValue(), stored.samples[9]);
  // The first run's cycle against the sums 0.25, 0.5 and 1.0 gives 0, 2, 1, 2 repeatedly, so
  // position 10 holds a 1. A batch redrawn from 0.99 could not produce it, so this draw proves
  // that the stored batch was resumed.
  EXPECT_EQ(restarted->GetValue(), stored.samples[10]);
}

// The second case changes 0.7 by the smallest step a float can take there, so the comparison must
// be exact, without a tolerance.
TEST_F(CachedSamplerTest, StoredRecordsAreUsedOnlyWhenTheProbabilitiesMatchExactly) {
  struct Case {
    const char* name;
    std::string record;
    bool resumes;
  };
  const std::vector<Case> cases = {
      {"equal probabilities resume at i + 1", R"({"i":4,"p":[0.3,0.7],"s":[1,1,1,1,1,0,1,1,1,1]})", true},
      {"one float differs: the record is dropped", R"({"i":4,"p":[0.3,0.70000005],"s":[1,1,1,1,1,0,1,1,1,1]})", false},
      {"fewer probabilities: dropped", R"({"i":4,"p":[0.3],"s":[1,1,1,1,1,0,1,1,1,1]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record must be in place before Make, because the constructor reads the store before it
    // returns.
    PrefsUtils::SetValue<std::string>("pb_0_1", c.record);
    auto sampler = Make({0.3f, 0.7f}, 10, 100);
    sampler->SetUniformSource(testing::CycleOf({0.99}));  // a new batch: 0.99 < 1.0 gives the second value
    Settle(*sampler);
    if (c.resumes) {
      EXPECT_EQ(sampler->GetValue(), 0);  // position 5 of the stored batch
      EXPECT_EQ(sampler->GetValue(), 1);
      // Positions 5 and 6 ask for no save at a threshold of 100, so the key found here is still
      // the planted record.
      EXPECT_TRUE(PrefsUtils::HasKey("pb_0_1"));
    } else {
      EXPECT_FALSE(PrefsUtils::HasKey("pb_0_1"));
      EXPECT_EQ(sampler->GetValue(), 1);  // a new batch: 0.99 < 1.0 gives the second value
    }
    Settle(*sampler);
  }
}

// Position 9 is the last of 10, so it fits the batch and is restored. The next draw moves to 10,
// past the end, and redraws: 0.75 gives 1, where the stored batch holds only zeros.
TEST_F(CachedSamplerTest, AStoredPositionAtTheEndStartsANewBatch) {
  PrefsUtils::SetValue<std::string>("pb_0_1", R"({"i":9,"p":[0.5,0.5],"s":[0,0,0,0,0,0,0,0,0,0]})");
  auto sampler = Make({0.5f, 0.5f}, 10, 100);
  sampler->SetUniformSource(testing::CycleOf({0.75}));
  Settle(*sampler);
  EXPECT_EQ(sampler->GetValue(), 1);
}

TEST_F(CachedSamplerTest, ARecordThatDoesNotFitItsSamplerIsDroppedWithAWarning) {
  struct Case {
    const char* record;
    const char* problem;
  };
  // The positions cover both sides of the valid range 0 to 3 and both int32 limits. A record
  // without "s" reads as an empty batch, in which even position 0 is outside.
  const std::vector<Case> cases = {
      {R"({"i":-1,"p":[0.5,0.5],"s":[0,0,0,0]})", "position -1 is outside the batch of 4"},
      {R"({"i":-2147483648,"p":[0.5,0.5],"s":[0,0,0,0]})", "position -2147483648 is outside the batch of 4"},
      {R"({"i":4,"p":[0.5,0.5],"s":[0,0,0,0]})", "position 4 is outside the batch of 4"},
      {R"({"i":2147483647,"p":[0.5,0.5],"s":[0,0,0,0]})", "position 2147483647 is outside the batch of 4"},
      {R"({"i":0,"p":[0.5,0.5]})", "position 0 is outside the batch of 0"},
      {R"({"i":0,"p":[0.5,0.5],"s":[0,7,0,0]})", "the batch holds 7, which this sampler never draws"},
      {R"({"i":0,"p":[0.5,0.5],"s":[0,-1,0,0]})", "the batch holds -1, which this sampler never draws"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    engine::testing::LogCapture log;
    PrefsUtils::SetValue<std::string>("pb_0_1", c.record);
    auto sampler = Make({0.5f, 0.5f}, 4, 100);
    sampler->SetUniformSource(testing::CycleOf({0.75}));
    Settle(*sampler);
    // A record that doesn't fit is an expected outcome, so the restore completes without a fault,
    // unlike the one for unreadable text.
    EXPECT_TRUE(sampler->LastRestore().IsCompleted() && !sampler->LastRestore().IsFaulted());
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{std::string("The stored sample record \"pb_0_1\" does not fit its sampler (") +
                                       c.problem + "): it is dropped and a new batch is drawn"});
    EXPECT_FALSE(PrefsUtils::HasKey("pb_0_1"));
    // Five draws from batches of 4 hand out positions 0 to 3 and then 0 again, so the redraw at
    // the batch's end is covered too.
    for (int draw = 0; draw < 5; ++draw) EXPECT_EQ(sampler->GetValue(), 1);  // new batches of 0.75 draws
    Settle(*sampler);
  }
}

TEST(SampleRecordTest, ABatchFitsWhenItsPositionIsInsideAndItsSamplesAreDrawable) {
  // The values are 3 and 5, yet 0 also counts as drawable, since a draw that reaches no cumulative
  // sum gives 0.
  RandomDistribution sampler({3, 5}, {0.5f, 0.5f}, 4);
  EXPECT_EQ(sampler.WhyBatchDoesNotFit({3, 5, 0, 5}, 0), "");
  EXPECT_EQ(sampler.WhyBatchDoesNotFit({3, 5, 0, 5}, 3), "");
  EXPECT_EQ(sampler.WhyBatchDoesNotFit({3, 1}, 0), "the batch holds 1, which this sampler never draws");
  // Position 2 is one past the end of a batch of two.
  EXPECT_THROW(sampler.ResumeBatch({3, 5}, 2), std::invalid_argument);
  sampler.ResumeBatch({3, 5, 0, 5}, 0);
  // Position 0 counts as already handed out, so the draws go on with positions 1 and 2, which hold
  // 5 and 0.
  EXPECT_EQ(sampler.GetValue(), 5);
  EXPECT_EQ(sampler.GetValue(), 0);
}

// Unreadable text faults the restore and is left in the store, whereas a readable record that
// doesn't match is deleted. The sampler still works and draws a new batch.
TEST_F(CachedSamplerTest, AnUnreadableRecordKeepsTheFreshStateAndTheText) {
  engine::testing::LogCapture log;
  for (const std::string bad : {"{\"i\":4,\"s\":[1]}", "not json", "{\"i\":\"x\",\"p\":[0.5,0.5]}", "{\"p\":{}}"}) {
    SCOPED_TRACE(bad);
    PrefsUtils::SetValue<std::string>("pb_0_1", bad);
    auto sampler = Make({0.5f, 0.5f}, 4, 100);
    Settle(*sampler);
    EXPECT_TRUE(sampler->LastRestore().IsFaulted());
    EXPECT_EQ(Stored("pb_0_1"), bad);
    sampler->SetUniformSource(testing::CycleOf({0.75}));
    EXPECT_EQ(sampler->GetValue(), 1);
  }
  EXPECT_GE(log.Count(engine::LogLevel::Exception), 4u);
}

TEST_F(CachedSamplerTest, ASaveIsWrittenByTheFrameEndsCommitUnlessARefreshCameFirst) {
  // With the engine attached, saves wait for the commit at the end of a frame, which opens the gap
  // between asking and writing that this test needs.
  engine::Prefs::AttachTo(world.GetEngine());
  auto sampler = Make({0.5f, 0.5f}, 10, 2);
  Settle(*sampler);
  sampler->GetValue();
  sampler->GetValue();  // position 1 asks for a save
  ASSERT_TRUE(sampler->IsSaving());
  // Refresh must cancel the pending save; otherwise the commit in the next step would write a
  // record for a batch that was just discarded.
  sampler->Refresh();
  world.Step();
  EXPECT_FALSE(PrefsUtils::HasKey("pb_0_1"));
  EXPECT_FALSE(sampler->IsSaving());

  sampler->GetValue();
  sampler->GetValue();
  sampler->GetValue();  // two draws past the one that asked: the commit stores them too
  EXPECT_FALSE(PrefsUtils::HasKey("pb_0_1")) << "written by the commit, not at the draw";
  world.Step();
  EXPECT_FALSE(sampler->IsSaving());
  EXPECT_FALSE(store_->HasUnsavedChanges());
  // After the refresh the three draws hand out positions 0, 1 and 2. Position 1 asks for the save,
  // but the commit writes the state it finds, so 2 is stored.
  EXPECT_EQ(ParseStoredJson(*Stored("pb_0_1")).index, 2);
  // TearDown does not undo AttachTo, so the test has to; other tests count on saves being written
  // at once.
  engine::Prefs::Detach();
}

TEST_F(CachedSamplerTest, TheMultipleFormKeepsOneSamplerPerKey) {
  auto multiple = DistributorCreation::CreateMultipleCachedRandomDistribution(
      {{0.5f, 0.5f}, {1.0f}, {0.2f, 0.8f}}, {10, 10, 10}, {"a", "b", "c"}, 1);
  for (const char* key : {"a", "b", "c"}) {
    // A single draw hands out position 0, and with a threshold of 1 a record is expected after it
    // already.
    multiple->GetValue(key);
    Settle(*multiple->Find(key));
    EXPECT_TRUE(PrefsUtils::HasKey(key));
  }
  CachedRandomDistribution* a = multiple->Find("a");
  multiple->AddDistribution({0.5f, 0.5f}, 99, "a", 5);  // equal probabilities: the first sampler stays
  EXPECT_EQ(multiple->Find("a"), a);
  // The 99 and the threshold 5 passed above are ignored, because equal probabilities keep the
  // existing sampler with its settings.
  EXPECT_EQ(a->NumberOfSamples(), 10);
  multiple->Refresh("b");  // one record deleted, the whole map emptied
  EXPECT_FALSE(PrefsUtils::HasKey("b"));
  // Only the record of "b" is deleted. Sampler "a" leaves the map as well, but its record stays
  // and can be restored when the key is added again.
  EXPECT_TRUE(PrefsUtils::HasKey("a"));
  EXPECT_EQ(multiple->Count(), 0u);
  try {
    multiple->GetValue("a");
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "No CachedRandomDistribution found for key: a");
  }
  multiple->AddDistribution({0.5f, 0.5f}, 10, "a", 1);
  Settle(*multiple->Find("a"));
  multiple->Refresh();
  EXPECT_FALSE(PrefsUtils::HasKey("a"));
  EXPECT_TRUE(PrefsUtils::HasKey("c"));  // dropped from the map earlier without a refresh: its record stays
  const std::vector<std::vector<int32_t>> data{{0}};
  const std::vector<std::vector<float>> twoRows{{1.0f}, {1.0f}};
  EXPECT_THROW(MultipleCachedRandomDistribution(data, twoRows, {1}, {"x"}, 1), std::invalid_argument);
}

// A key added again after a refresh takes up the sampler the refresh discarded, and it behaves as one made
// anew: the new settings, no batch, no record, the same draws from the same run seed.
TEST_F(CachedSamplerTest, AKeyAddedAgainAfterARefreshDrawsAsANewSampler) {
  auto drawsOf = [](CachedRandomDistribution& sampler) {
    std::vector<int32_t> draws;
    for (int i = 0; i < 20; ++i) draws.push_back(sampler.GetValue());
    return draws;
  };
  // The constructor seeds its generator from engine::Random, so the same InitState before the
  // reuse below must lead to the same draws. A fixed uniform source would hide that.
  engine::Random::InitState(7);
  CachedRandomDistribution fresh({0, 1, 2}, {0.2f, 0.3f, 0.5f}, 7, "fresh", 3);
  // Twenty draws from batches of 7 span three batches, so the comparison also covers the
  // generator's state across redraws.
  const std::vector<int32_t> expected = drawsOf(fresh);

  MultipleCachedRandomDistribution multiple({0, 1}, {0.5f, 0.5f}, 10, "a", 1);
  // A sampler can be taken up again only once its restore has ended, so the first restore is
  // finished before the refresh.
  Settle(*multiple.Find("a"));
  for (int i = 0; i < 4; ++i) multiple.GetValue("a");
  ASSERT_TRUE(PrefsUtils::HasKey("a"));
  CachedRandomDistribution* discarded = multiple.Find("a");
  multiple.Refresh();
  EXPECT_FALSE(PrefsUtils::HasKey("a"));

  engine::Random::InitState(7);
  multiple.AddDistribution({0.2f, 0.3f, 0.5f}, 7, "a", 3);
  CachedRandomDistribution* reused = multiple.Find("a");
  // The old pointer is still valid because Refresh retires the sampler instead of destroying it.
  ASSERT_EQ(reused, discarded);
  EXPECT_EQ(reused->Data(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(reused->Probabilities(), (std::vector<float>{0.2f, 0.3f, 0.5f}));
  EXPECT_EQ(reused->NumberOfSamples(), 7);
  EXPECT_EQ(reused->Index(), 0);
  EXPECT_FALSE(reused->IsSaving());
  EXPECT_EQ(drawsOf(*reused), expected);
  EXPECT_EQ(ParseStoredJson(*Stored("a")).probabilities, (std::vector<float>{0.2f, 0.3f, 0.5f}));

  // A record written under the key meanwhile is restored, as a new sampler would.
  multiple.Refresh();
  {
    auto other = Make({0.5f, 0.5f}, 10, 1, "a");
    Settle(*other);
    // Three draws at a threshold of 1 leave position 2 in the store, written by a separate sampler
    // under the same key.
    for (int i = 0; i < 3; ++i) other->GetValue();
  }
  ASSERT_EQ(ParseStoredJson(*Stored("a")).index, 2);
  multiple.AddDistribution({0.5f, 0.5f}, 10, "a", 1);
  ASSERT_EQ(multiple.Find("a"), discarded);
  Settle(*discarded);
  EXPECT_EQ(discarded->Index(), 2);
  multiple.Refresh();
  EXPECT_THROW(multiple.AddDistribution({1.0f}, 10, "a", 0), std::invalid_argument);
  // The refused threshold leaves no entry under the key.
  EXPECT_EQ(multiple.Find("a"), nullptr);
}

TEST(SampleRecordTest, StoredTextIsCompactAndFloatsRoundTrip) {
  const DistributionSampleData record{4, {0.5f, 0.1f, 1.0f / 3.0f}, {0, 1, 1, 0}};
  const std::string text = ToStoredJson(record);
  // 0.1f must be written as 0.1, not with the extra digits of its double value. It must still read
  // back as the same float, since a stored record is used only when its probabilities match
  // exactly.
  EXPECT_EQ(text.substr(0, 20), R"({"i":4,"p":[0.5,0.1,)");
  const DistributionSampleData back = ParseStoredJson(text);
  EXPECT_EQ(back.probabilities, record.probabilities);
  EXPECT_EQ(back.samples, record.samples);
  EXPECT_EQ(ToStoredJson({0, {0.5f, 0.5f}, {0, 1, 1, 0}}), R"({"i":0,"p":[0.5,0.5],"s":[0,1,1,0]})");
}

// The record's text is the one the project's JSON mapping writes for it, so stored batches read as before.
TEST(SampleRecordTest, StoredTextIsTheMappingsTextOfTheRecord) {
  // Adds the field mapping in a derived type, so that the generic JSON writer can serve as the
  // reference for the hand-written text.
  struct Mapped : DistributionSampleData {
    static auto JsonFields() {
      return std::tuple{JsonField("i", &Mapped::index), JsonField("p", &Mapped::probabilities), JsonField("s", &Mapped::samples)};
    }
  };
  const std::vector<DistributionSampleData> records = {
      {0, {}, {}},
      {-1, {1.0f}, {0}},
      {999, {0.1f, 0.2f, 0.7f, 7.038531e-26f, 3.4028235e38f, 1e-45f, 0.0f}, {2, 0, 1, 6}},
  };
  for (const DistributionSampleData& record : records) {
    Mapped mapped;
    // Copies just the base part, because the records are plain DistributionSampleData without the
    // mapping.
    static_cast<DistributionSampleData&>(mapped) = record;
    EXPECT_EQ(ToStoredJson(record), ObjectUtils::ToJson(mapped));
  }
}

}  // namespace
}  // namespace tovak::game
