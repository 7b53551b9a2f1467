// One whole headless frame of the scratch-card screen (a started Hesperon over its stand-ins, 60 frames a
// second) while a finger scratches the card: its drag event stamps the brush into the foil's 512-pixel
// render texture and marks the grid, the item tracker re-reads the grid, and the engine runs the frame
// (tweens, UI, the menu, the scratching sound's loop). The finger plays card after card: the frames where
// a card finishes, slides out and pays (the reward popup opening and being collected) and where the next
// card is dealt are timed too.
//
//   BM_ScratchScreenFrame   every frame of the cycle (budget: 0.25 ms); mean, p99 and worst in ns
//   BM_ScratchFrameFloor    the plain-C++ floor: the finger's path in the foil's 512 x 512 pixels, three
//                           brush stamps a frame erased from a plain RGBA array and a grid bit set each
//
// Read the ratio of the two. allocs_per_steady_frame counts operator new over the steady frames, those in
// which the finger scratched a card that is not finishing, from a second after the touch that bought it
// (in that second the balance display counts the bet off, formatting its text each frame), leaving out
// the frames in which the app's services reported or its store committed and the second before them (the
// banner, analytics, the account's timed save: the app's cost, not the screen's). The scratch path itself
// allocates nothing there; what remains is the account's 5-second save timer, which serialises the
// account on its tick even when nothing changed (one frame in 300), which this bench cannot tell apart. allocs_per_frame counts every
// timed frame (a card's deal, its finish and the popup allocate).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "allocation_counter.h"
#include "engine/async/scheduler.h"
#include "engine/async/thread_pool.h"
#include "engine/prefs/memory_store.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/event_data.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/scratch/scratch_menu.h"
#include "game/games/scratch/scratch_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "latency_samples.h"

namespace {

using namespace tovak;

constexpr double kFrameMs = 1000.0 / 60;
constexpr float kFingerStep = 30;  // screen pixels a frame
constexpr float kRowStep = 50;
constexpr int kCountingFrames = 60;  // the balance display's count after the touch

// A finger that zig-zags down a card's foil from its top left, one drag event a frame. It keeps its place
// as a share of the foil, so a card still popping in is scratched edge to edge as well.
class Finger {
 public:
  void Begin(game::TovakScratchCard& card) {
    card_ = &card;
    mask_ = card.ScratchMask();
    u_ = kInset, v_ = 1 - kInset;
    right_ = true;
    engine::PointerEventData e;
    e.position = At();
    mask_->OnPointerDown(e);  // starts the paid round
    mask_->OnBeginDrag(e);
  }
  // One frame's move; false once the card is finishing (the player lifts the finger) or it passed the
  // bottom.
  bool Move() {
    if (v_ < kInset || card_->IsFinalizing()) return false;
    const engine::Vector2 size = Size();
    u_ += (right_ ? kFingerStep : -kFingerStep) / size.x;
    if (u_ > 1 - kInset || u_ < kInset) {
      u_ = right_ ? 1 - kInset : kInset;
      v_ -= kRowStep / size.y;
      right_ = !right_;
    }
    engine::PointerEventData e;
    e.position = At();
    mask_->OnDrag(e);
    return true;
  }

 private:
  static constexpr float kInset = 0.01f;
  engine::Vector2 Size() const {
    const std::array<engine::Vector3, 4> corners = mask_->MyRect()->GetWorldCorners();
    return {corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
  engine::Vector2 At() const {
    const std::array<engine::Vector3, 4> corners = mask_->MyRect()->GetWorldCorners();
    return {corners[0].x + (corners[2].x - corners[0].x) * u_, corners[0].y + (corners[2].y - corners[0].y) * v_};
  }

  game::TovakScratchCard* card_ = nullptr;
  game::ScratchCardMaskVeil* mask_ = nullptr;
  float u_ = 0, v_ = 0;
  bool right_ = true;
};

class ScratchScreen {
 public:
  ScratchScreen() : run(game::TovakApp::Hesperon) {}

  bool Start(benchmark::State& state) {
    game::RegisterRewardPopupLayouts();
    game::GameModuleRegistry::Add(game::ScratchModule());
    game::RegisterRunGameModule(game::TovakApp::Hesperon);
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300))
      menu = dynamic_cast<game::ScratchMenu*>(run.scene.mainMenu);
    if (!menu || !run.StepUntil([&] { return Ready(); }, 300)) {
      state.SkipWithError("the scratch screen did not start");
      return false;
    }
    run.world->SetFrameMs(kFrameMs);
    run.StepFor(1000);
    // Warm-up: a few cards played through, so that pools, tweens and the popup exist.
    for (int card = 0; card < 3; ++card) {
      Deal();
      while (scratching) Before();
      for (int frame = 0; frame < 600 && !Ready(); ++frame) {
        Before();
        run.Step();
      }
    }
    Deal();
    return true;
  }

  // What happens before a frame: the finger's move, the popup's collect or the next card's first touch.
  void Before() {
    if (scratching) {
      scratching = finger_.Move();
      ++scratched_frames;
      return;
    }
    if (game::IMenuService* menus = game::MenuManager::Service(); menus && menus->CurrentMenu() == game::MenuType::RewardCollect)
      if (auto* popup = dynamic_cast<game::RewardCollect*>(menus->GetMenu(game::MenuType::RewardCollect));
          popup && ++popup_frames_ > 30) {
        popup->OnCollectButtonClick(false);
        popup_frames_ = 0;
      }
    if (Ready()) Deal();
  }

  game::startup_test::StartupWorld run;
  game::ScratchMenu* menu = nullptr;
  bool scratching = false;
  // Whether the card on the table is finishing (its outcome landed in this frame or before).
  bool CardFinishing() const {
    game::TovakScratchCard* card = menu->machine ? menu->machine->CurrentCard() : nullptr;
    return !card || card->IsFinalizing();
  }
  int scratched_frames = 0;  // of the card on the table

 private:
  bool Ready() const {
    game::TovakScratchCard* card = menu->machine ? menu->machine->CurrentCard() : nullptr;
    return menu->IsMachineReady() && card && !card->IsFinalizing() && !menu->IsGameRunning() &&
           game::MenuManager::Service()->CurrentMenu() == game::MenuType::Main;
  }
  void Deal() {
    finger_.Begin(*menu->machine->CurrentCard());
    scratching = true;
    scratched_frames = 0;
  }

  Finger finger_;
  int popup_frames_ = 0;
};

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_ScratchScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  ScratchScreen screen;
  if (!screen.Start(state)) return;
  bench::LatencySamples samples(state);
  struct Frame {
    long made;
    bool steady;   // the finger scratched a card that is not finishing, past the balance's count
    bool appWork;  // the app's services reported or its store committed
  };
  std::vector<Frame> timed;
  timed.reserve(static_cast<size_t>(state.max_iterations));
  auto* store = dynamic_cast<engine::MemoryStore*>(screen.run.prefs_store.get());
  int64_t scratchingFrames = 0;
  for (auto _ : state) {
    const bool scratching = screen.scratching;
    const int saves = store ? store->SaveCount() : 0;
    const long before = bench::Allocations();
    samples.Time([&] {
      screen.Before();
      TimedFrame(screen.run);
    });
    const long made = bench::Allocations() - before;
    // Outside the counted span: what the frame was. The thread pool's jobs (the account's save
    // serialising) finish here, so that their results come back in the next frame, as on a phone.
    if (engine::Scheduler* scheduler = engine::Scheduler::Current()) scheduler->Pool().WaitIdle();
    const bool appWork = !screen.run.sink->Records().empty() || (store && store->SaveCount() != saves);
    screen.run.sink->Clear();
    const bool both = scratching && screen.scratching;
    scratchingFrames += both;
    timed.push_back({made, both && screen.scratched_frames > kCountingFrames && !screen.CardFinishing(), appWork});
  }
  samples.Report(state);
  // A frame of the app's own work, and the second before it (the account's timed save serialises on the
  // thread pool and commits when it is back), is the app's cost, not the screen's.
  for (size_t i = 0; i < timed.size(); ++i)
    if (timed[i].appWork)
      for (size_t j = i > kCountingFrames ? i - kCountingFrames : 0; j <= i; ++j) timed[j].steady = false;
  long allocations = 0, steadyAllocations = 0;
  int64_t steadyFrames = 0;
  for (const Frame& frame : timed) {
    allocations += frame.made;
    if (frame.steady) steadyAllocations += frame.made, ++steadyFrames;
  }
  const auto frames = static_cast<int64_t>(timed.size());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_per_steady_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : -1;
  state.counters["scratching_share"] = static_cast<double>(scratchingFrames) / static_cast<double>(frames);
  state.counters["steady_share"] = static_cast<double>(steadyFrames) / static_cast<double>(frames);
}
BENCHMARK(BM_ScratchScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_ScratchFrameFloor(benchmark::State& state) {
  constexpr int kSide = 512;
  constexpr float kFoil = 800;  // the foil's width and height on the screen
  constexpr float kHardness = 0.8f;
  constexpr int kStamps = 3;    // a 30-pixel drag event: two stamps between and the final one
  constexpr float kStep = kFingerStep * kSide / kFoil, kRow = kRowStep * kSide / kFoil;
  std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4, 255);
  std::vector<uint64_t> grid(8, 0);
  const float radius = kSide * 0.125f;
  float x = 0, y = kSide;
  bool right = true;
  for (auto _ : state) {
    // The finger's zig-zag in the foil's pixels; a fresh foil for each card.
    x += right ? kStep : -kStep;
    if (x > kSide || x < 0) {
      x = right ? kSide : 0, y -= kRow, right = !right;
      if (y < 0) y = kSide, std::memset(pixels.data(), 255, pixels.size());
    }
    for (int stamp = 1; stamp <= kStamps; ++stamp) {
      const float sx = x - (right ? kStep : -kStep) * static_cast<float>(kStamps - stamp) / kStamps;
      // The same stamp as the surface's, written plainly: each row's span of the disc, the soft rim only
      // where the alpha is not gone yet.
      for (int py = std::max(0, static_cast<int>(y - radius)); py < std::min(kSide, static_cast<int>(y + radius)); ++py) {
        const float dy = (static_cast<float>(py) + 0.5f - y) / radius, dy2 = dy * dy;
        if (dy2 >= 1) continue;
        const float half = std::sqrt(1 - dy2) * radius;
        for (int px = std::max(0, static_cast<int>(sx - half) - 1); px <= std::min(kSide - 1, static_cast<int>(sx + half) + 1); ++px) {
          uint8_t& a = pixels[(static_cast<size_t>(py) * kSide + static_cast<size_t>(px)) * 4 + 3];
          if (a == 0) continue;
          const float dx = (static_cast<float>(px) + 0.5f - sx) / radius, d2 = dx * dx + dy2;
          if (d2 >= 1) continue;
          a = static_cast<uint8_t>(static_cast<float>(a) * (d2 <= kHardness * kHardness ? 0.0f : (std::sqrt(d2) - kHardness) / (1 - kHardness)));
        }
      }
      grid[static_cast<size_t>(std::clamp(sx, 0.0f, kSide - 1.0f) / (kSide / 8)) & 7] |=
          uint64_t{1} << (static_cast<int>(std::clamp(y, 0.0f, kSide - 1.0f) / (kSide / 8)) & 7);
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScratchFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
