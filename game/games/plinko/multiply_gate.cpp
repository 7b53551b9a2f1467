/*
 * Opens gates over free pegs and multiplies the chips that fall through them. On an earned event
 * the controller finds a peg group, takes a gate from its pool and runs Setup, which grows the
 * gate before chips can trigger it. Each passing chip starts its own TryMultiplyAsync, while the
 * count-down ends in Close, and FinishClosing waits for the running work before it hides the gate.
 * is_open_ and multiplying_ tie these overlapping tasks together, and covered_pegs_ keeps a second
 * gate off the same pegs.
 */
#include "game/games/plinko/multiply_gate.h"

#include <algorithm>

#include "engine/async/awaitables.h"
#include "engine/async/errors.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/games/plinko/peg_group_finder.h"
#include "game/games/plinko/plinko_machine.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

// ---- the gate

void MultiplyGateSpawner::Awake() {
  PhysicalChipSpawner::Awake();
  countdown_ = std::make_unique<Timer>(
      0.0, 0.0,
      [this](Timer& timer) {
        if (fillImage) fillImage->SetFillAmount(1 - timer.Progress());
      },
      [this](Timer&) { Close(); });
}

void MultiplyGateSpawner::OnDestroy() {
  // The tweens and the timer work on this gate, so they end before the base class is torn down.
  sequence_.Kill();
  close_tween_.Kill();
  countdown_.reset();
  PhysicalChipSpawner::OnDestroy();
}

engine::Task<void> MultiplyGateSpawner::Setup(int64_t durationMs, int32_t multiplier, std::vector<Peg*> pegs, float chipRadius,
                                       float pegRadius, float spacing) {
  // Recorded before the first wait, so CoveredPegs already names the pegs while the gate is still
  // growing.
  covered_pegs_.assign(pegs.begin(), pegs.end());
  multiplier_ = multiplier;
  chip_radius_ = chipRadius;
  // Closed while it grows: a chip arriving before the strip has its final size is not multiplied.
  is_open_ = false;
  // A gate reused in the middle of its closing may be partly shrunk, so the tween stops before the
  // scale goes back to one.
  close_tween_.Kill();
  if (container) container->SetLocalScale(engine::Vector3::one());
  if (multiplierText) {
    multiplierText->text = Format("{0}x", {multiplier});
    multiplierText->SetVerticesDirty();
  }
  if (fillImage) fillImage->SetFillAmount(1);
  transform()->SetPosition(PegGroupFinder::CalculateCenterPositionByEdges(pegs));
  auto grow = PhysicalChipSpawner::Setup(static_cast<int32_t>(pegs.size()), -pegRadius, spacing);
  co_await grow;
  if (engine::RectTransform* rect = MyRect(); rect && boxCollider2D) {
    // Measured only after the growth, when the width is final. With a 200 by 80 rect and a peg
    // radius of 14 the strip is 172 by 20 and centred 20 below the origin, so it covers 10 to 30
    // below it.
    const engine::Vector2 size = rect->rect().size();
    boxCollider2D->SetSize({size.x - 2 * pegRadius, size.y * 0.25f});
    boxCollider2D->SetOffset({0, -0.25f * size.y});
    boxCollider2D->SetEnabled(true);
  }
  is_open_ = true;
  // NOTE: a gate reused while open (all ten in use) keeps its running count-down: a timer is not
  // started twice.
  if (countdown_ && !countdown_->IsRunning()) countdown_->Start(static_cast<double>(std::max<int64_t>(durationMs, 0)));
}

void MultiplyGateSpawner::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!is_open_) return;
  engine::GameObject* object = other.gameObject();
  if (!object || !object->CompareTag(PlinkoChip::TagName)) return;
  PlinkoChip* chip = object->GetComponent<PlinkoChip>();
  if (!chip) return;
  const engine::Vector3 at = chip->transform()->position();
  const engine::Vector2 contact = boxCollider2D ? boxCollider2D->ClosestPoint({at.x, at.y}) : engine::Vector2{at.x, at.y};
  auto* rect = dynamic_cast<engine::RectTransform*>(chip->transform());
  // The new chips spread over one and a half chip widths, for example 78 for a chip 52 wide.
  const float width = rect ? rect->rect().width * 1.5f : 0;
  TryMultiplyAsync(contact, width, engine::Ref<PlinkoChip>(chip)).ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> MultiplyGateSpawner::TryMultiplyAsync(engine::Vector2 contactPoint, float spreadWidth, engine::Ref<PlinkoChip> chip) {
  // The insert succeeds only for an id the chip does not carry yet, so a second trigger by the
  // same chip spawns nothing.
  if (!chip || !chip->passedGateIds.insert(Id())) co_return;
  // Copied before the loop waits, so the later chips do not depend on the passing chip still being
  // there.
  const int64_t bet = chip->Bet();
  // Keeps FinishClosing waiting until this run is over; two chips passing close together make it
  // 2.
  ++multiplying_;
  // Completing the old punch first brings the text to its end values, so quick hits do not build
  // up a drift in scale or position.
  sequence_.Complete();
  sequence_ = engine::tween::NewSequence();
  if (multiplierText) {
    engine::RectTransform* textRect = multiplierText->rectTransform();
    sequence_.Join(engine::tween::PunchScale(textRect, {1, 1, 1}, 0.5f, 1, 1).SetEase(engine::Ease::InOutCirc));
    sequence_.Join(engine::tween::PunchAnchoredPosition(textRect, {0, -10}, 0.5f, 1, 1));
  }
  if (shineImage) {
    engine::Sequence shine = engine::tween::NewSequence();
    shine.Append(engine::tween::FadeTo(shineImage.get(), 1, 0.125f));
    shine.Append(engine::tween::FadeTo(shineImage.get(), 0, 0.125f));
    sequence_.Join(shine);
  }
  sequence_.SetLink(gameObject());
  try {
    for (int32_t i = 0; i < multiplier_; ++i) {
      PlinkoChipArgs args(1, kSpawnDelay, chip_radius_, GenerateSpawnPosition({contactPoint.x, contactPoint.y, 0}, spreadWidth));
      args.Bet = bet;
      Spawn(args);
      // A multiplier of 3 spawns at about 0, 25 and 50 ms. Destroying the gate cancels the wait
      // and ends the loop.
      auto wait = engine::Delay(static_cast<int>(kSpawnDelay * 1000), engine::DelayType::DeltaTime, DestroyToken());
      co_await wait;
    }
  } catch (const engine::OperationCanceled&) {
  }
  // Stands after the catch so that a cancelled run is counted down as well.
  --multiplying_;
}

void MultiplyGateSpawner::Close() {
  // The flag and the collider go off at once, so no further chip is multiplied during the 0.2 s
  // shrink.
  is_open_ = false;
  if (boxCollider2D) boxCollider2D->SetEnabled(false);
  close_tween_.Kill();
  if (container) close_tween_ = engine::tween::ScaleTo(container.get(), 0.0f, 0.2f).SetEase(engine::Ease::InBack);
  FinishClosing().ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> MultiplyGateSpawner::FinishClosing() {
  // The chips the gate spawned are its children: the gate stays until the last of them has landed.
  try {
    // All three must hold: no multiplying run left, the spawner itself no longer running and the
    // shrink over.
    auto done = engine::WaitUntil([this] { return multiplying_ == 0 && !IsRunning() && !close_tween_.IsActive(); }, DestroyToken());
    co_await done;
  } catch (const engine::OperationCanceled&) {
    co_return;
  }
  if (is_open_) co_return;  // opened again meanwhile
  gameObject()->SetActive(false);
  if (container) container->SetLocalScale(engine::Vector3::one());
  covered_pegs_.clear();
  OnGateClosed.Invoke();
  // The handlers are dropped after each closing, so CreateGate has to subscribe again when the
  // gate is reused.
  OnGateClosed.Clear();
}

// ---- the controller

std::string MultiplyGateController::SamplerKey(const std::vector<float>& weights) {
  // The weights follow one another without a separator: 0.5 and 0.25 give "p_mg_0.50.25".
  std::string key = "p_mg_";
  for (float weight : weights) key += FormatValue(weight);
  return key;
}

const MultiplyGateModel* MultiplyGateController::Model() const {
  const GameConfigs* configs = Configs();
  return configs ? &configs->MultiplyGateModel() : nullptr;
}

void MultiplyGateController::Awake() {
  TovakBehaviour::Awake();
  if (gate && container) pool_.emplace(gate, container.get(), 1, kMaxGates, true);
}

void MultiplyGateController::OnEnable() {
  subscriptions_.Add(Subscribe<MultiplyGateEarnedEvent>([this](const MultiplyGateEarnedEvent&) { CreateGate(); }));
  // Either event may bring new weights, so the sampler is dropped and CreateGate builds it anew
  // for the next gate.
  subscriptions_.Add(Subscribe<MachineConfigChangedEvent>([this](const MachineConfigChangedEvent&) { distribution_.reset(); }));
  subscriptions_.Add(Subscribe<RemoteConfigSyncedEvent>([this](const RemoteConfigSyncedEvent&) { distribution_.reset(); }));
}

void MultiplyGateController::OnDisable() { subscriptions_.Clear(); }

void MultiplyGateController::OnDestroy() {
  subscriptions_.Clear();
  distribution_.reset();
}

std::vector<MultiplyGateSpawner*> MultiplyGateController::ActiveGates() const {
  return pool_ ? pool_->GetActiveObjects() : std::vector<MultiplyGateSpawner*>{};
}

std::vector<Peg*> MultiplyGateController::OccupiedPegs() const {
  std::vector<Peg*> occupied;
  for (MultiplyGateSpawner* open : ActiveGates())
    for (const engine::Ref<Peg>& peg : open->CoveredPegs())
      if (peg) occupied.push_back(peg.get());
  return occupied;
}

// Looks for free pegs under the same settings as CreateGate, but takes no gate and draws no
// multiplier.
bool MultiplyGateController::CanCreate() const {
  const MultiplyGateModel* model = Model();
  const auto* core = dynamic_cast<const PlinkoMachineCore*>(machine.get());
  if (!model || !core || !pool_ || model->MultipliersByChance().empty()) return false;
  const PegGroupSettings settings{model->AvailableRows(), model->CoveredPegCount()};
  return !PegGroupFinder::FindAvailableGroups(*core, settings, core->SelectedBoardIndex(), OccupiedPegs()).empty();
}

void MultiplyGateController::CreateGate() {
  const MultiplyGateModel* model = Model();
  auto* core = dynamic_cast<PlinkoMachineCore*>(machine.get());
  if (!model || !core || !pool_ || !core->BoardModel()) return;
  if (model->MultipliersByChance().empty()) {
    engine::Debug::LogWarning(std::string(kNoPositionWarning));
    return;
  }
  if (!distribution_) {
    try {
      distribution_ = DistributorCreation::CreateCachedRandomDistribution(
          model->MultipliersByChance(), kSamplesPerBatch, SamplerKey(model->MultipliersByChance()), 1);
    } catch (const std::exception& e) {
      // distribution_ stays empty after a failure, so the next earned gate tries again.
      engine::Debug::LogException(e);
      return;
    }
  }
  const PegGroupSettings settings{model->AvailableRows(), model->CoveredPegCount()};
  const std::optional<PegGroupFinder::PegGroup> group =
      PegGroupFinder::FindRandomAvailableGroup(*core, settings, core->SelectedBoardIndex(), OccupiedPegs());
  // The pegs are settled before the pool is asked, so a full board takes no gate out of it.
  if (!group) {
    engine::Debug::LogWarning(std::string(kNoPositionWarning));
    return;
  }
  MultiplyGateSpawner* made = pool_->GetObject();
  if (!made) return;
  // The drawn value counts from 0, so a draw of 2 makes a 3x gate.
  const int32_t multiplier = distribution_->GetValue() + 1;
  // The closed handler is registered exactly once per gate, however often the gate is reused.
  const engine::Delegate<void()> closed(this, &MultiplyGateController::OnGateClosed);
  // Ended subscriptions are removed here, or the list would grow with each reuse.
  std::erase_if(gate_closed_, [](const engine::Subscription& s) { return !s.Active(); });
  if (!made->OnGateClosed.Contains(closed)) gate_closed_.push_back(made->OnGateClosed.Subscribe(closed));
  const PlinkoBoardModel& board = *core->BoardModel();
  made->Setup(model->DurationMs(), multiplier, group->Pegs, board.ChipRadius, board.PegRadius, core->HorizontalSpacing())
      .ForgetOwnedBy(made->OwnedTasks());
}

void MultiplyGateController::OnGateClosed() {
  // While another gate is still active nothing is raised; the event marks the closing of the last
  // one.
  if (ActiveGates().empty()) Raise(MultiplyGatesClosedEvent());
}

// ---- button and offer

const MultiplyGateModel* MultiplyGateButton::Config() const {
  const GameConfigs* configs = Configs();
  return configs ? &configs->MultiplyGateModel() : nullptr;
}
int64_t MultiplyGateButton::LastUsageTime() const { return Account() ? Account()->LastMultiplyGateUsageTime() : 0; }
std::string MultiplyGateButton::LastUsageTimeDataKey() const {
  return std::string(PlayerDataKeys::LastMultiplyGateUsageTime);
}

bool MultiplyGateMenu::CanApply() const {
  const PlinkoMainMenu* screen = PlinkoMainMenu::Find();
  const MultiplyGateController* controller = screen ? screen->multiplyGateController.get() : nullptr;
  return controller && controller->CanCreate();
}
std::string MultiplyGateMenu::LastUsageKey() const { return std::string(PlayerDataKeys::LastMultiplyGateUsageTime); }
void MultiplyGateMenu::RaiseEarned() { Raise(MultiplyGateEarnedEvent()); }

}  // namespace tovak::game
