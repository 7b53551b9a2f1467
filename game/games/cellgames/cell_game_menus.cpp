/*
 * Implements what Mines, Thimbles and Classic Tower each add to the shared cell-game menu,
 * together with the key collection of Mines. The selected segment, risk and board indices are
 * turned into model entries, and from these come the option labels, the multiplier and the board
 * texts. A round runs through the start, cell and completion hooks; most of them call the base
 * version, and where they do not, the follow-up is done here. Work that spans frames, such as key
 * flights and board moves, runs as tasks owned by the menu. After a round the machine generates a
 * fresh board, or the whole board is rebuilt when the segment has changed.
 */
#include "game/games/cellgames/cell_game_menus.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/identity/identity_events.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/widgets/in_game_notification.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {
namespace {

// Gives null for an index outside the list, so a selection that does not fit the current model
// reads as no selection. The pointer refers into the list and is valid only while that list is
// unchanged.
template <class T>
const T* At(const std::vector<T>& list, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// ---- MineKeyManager

void MineKeyManager::Setup(int32_t targetKeyCount, float keySpawnChance, std::function<void(bool)> onKeyCollectCompleted) {
  // The target has to be stored before Clear(), which uses it for the counter text and for the
  // panel's visibility.
  target_ = targetKeyCount;
  key_chance_ = keySpawnChance;
  on_key_collect_completed_ = std::move(onKeyCollectCompleted);
  Clear();
}

// Starts the collection again with the same target. A board that needs no keys has target 0 and
// keeps its panel hidden; otherwise the panel returns even after SetCompleted() hid it.
void MineKeyManager::Clear() {
  collected_ = 0;
  UpdateInfo();
  if (panel) panel->SetActive(target_ > 0);
}

void MineKeyManager::UpdateInfo() {
  if (keyCountText) keyCountText->text = Format("{0}/{1}", {collected_, target_});
}

// Hides the panel but keeps the count and target, so the next Clear() or Setup() decides whether
// it shows again.
void MineKeyManager::SetCompleted() {
  if (panel) panel->SetActive(false);
}

// Too few keys give a notice only. With enough keys the callback gets true, meaning the player
// asked for the chest, where the automatic opening passes false.
void MineKeyManager::OnKeyClicked() {
  if (collected_ < target_) {
    InGameNotification::AddWithLocalizationUnique(kNotCollectedKey, NotificationIconType::Regular);
    return;
  }
  if (on_key_collect_completed_) on_key_collect_completed_(true);
}

// Plays one key effect and finishes when it arrives. Without an effect creator or a target it
// finishes at once, so the collection goes on without the visuals.
engine::Task<void> MineKeyManager::FlyKey(engine::Vector2 from, engine::RectTransform* to, EffectType effect) {
  if (!effectCreator || !to) co_return;
  // Shared by the effect's callback and the wait, so the flag stays valid whichever of them ends
  // last. The token ends the wait if this object is destroyed.
  auto arrived = std::make_shared<bool>(false);
  effectCreator->Create(keyEffectSprite, to->transform(), from, engine::Vector3::zero(), effect, [arrived] { *arrived = true; });
  auto wait = engine::WaitUntil([arrived] { return *arrived; }, DestroyToken());
  co_await wait;
}

// Decides whether a revealed gem gives a key and plays the flights. Bombs, a null cell and an
// already full collection end it at once. With target 3 and one key collected, two are missing:
// two remaining gems leave it to the chance, one remaining gem makes the key certain.
engine::Task<void> MineKeyManager::OnCellRevealed(Cell* cell, int32_t remainingGemReveals) {
  const int32_t missing = target_ - collected_;
  if (!cell || cell->CellResult() != Cell::Result::Gem || missing <= 0) co_return;
  // Sure when the remaining gems cannot cover the missing keys.
  if (missing <= remainingGemReveals && !(key_chance_ >= engine::Random::value())) co_return;
  // Counted before the flight, so another reveal during it sees the new number. The text follows
  // only when the key arrives.
  ++collected_;
  // Copied now, because the position is needed again after the waits below.
  const engine::Vector3 at = cell->transform()->position();
  auto flight = FlyKey({at.x, at.y}, keyIconTransform.get(), EffectType::AttractedArcMove);
  co_await flight;
  UpdateInfo();
  if (collected_ < target_) co_return;
  std::vector<engine::Task<void>> flights;
  // One flight per needed key, with a short pause before each. The start point is read again every
  // time and falls back to the cell's position when there is no icon.
  for (int32_t i = 0; i < target_; ++i) {
    auto pause = engine::Delay(100);
    co_await pause;
    const engine::Vector3 from = keyIconTransform ? keyIconTransform->transform()->position() : at;
    flights.push_back(FlyKey({from.x, from.y}, chestKeyPoint.get(), EffectType::ReactiveAttractMove));
  }
  auto all = engine::WhenAll(std::move(flights));
  co_await all;
  // Reached only when the last key has landed, so the chest does not open over keys still in
  // flight.
  if (on_key_collect_completed_) on_key_collect_completed_(false);
}

// ---- MineMenu

std::string MineMenu::GridDescription(int32_t cellCount) {
  // Guards the division below against an empty grid. Columns are written before rows in the
  // result.
  if (cellCount < 1) return "0x0";
  int32_t rows = 0, columns = 0, padding = 0;
  RectTransformUtils::CalculateBestDivision(cellCount, rows, columns, padding);
  return std::to_string(columns) + "x" + std::to_string(rows);
}

// In Mines the risk chooses the grid and the board within it chooses the number of mines. Both
// lookups give null when the selection does not fit the model.
const MineRiskModel* MineMenu::SelectedRisk() const {
  const MineSegmentModel* segment = CurrentSegment();
  return segment ? At(segment->Risks, SelectedRiskIndex()) : nullptr;
}

const MineBoard* MineMenu::SelectedBoard() const {
  const MineRiskModel* risk = SelectedRisk();
  return risk ? At(risk->Boards, SelectedBoardIndex()) : nullptr;
}

bool MineMenu::IsSelectionOnBoard() const { return SelectedBoard() != nullptr; }

// Without a segment the count is 1 and not 0. The other option counts in these menus follow the
// same rule.
int32_t MineMenu::RiskOptionCount() const {
  const MineSegmentModel* segment = CurrentSegment();
  return segment ? static_cast<int32_t>(segment->Risks.size()) : 1;
}

int32_t MineMenu::BoardOptionCount() const {
  const MineRiskModel* risk = SelectedRisk();
  return risk ? static_cast<int32_t>(risk->Boards.size()) : 1;
}

std::vector<std::string> MineMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const MineRiskModel* risk = SelectedRisk())
    for (const MineBoard& board : risk->Boards) descriptions.push_back(std::to_string(board.MineCount));
  return descriptions;
}

std::vector<std::string> MineMenu::CreateRiskDescriptions() const {
  std::vector<std::string> descriptions;
  if (const MineSegmentModel* segment = CurrentSegment())
    for (const MineRiskModel& risk : segment->Risks) descriptions.push_back(GridDescription(risk.CellCount));
  return descriptions;
}

float MineMenu::GetMultiplier(int32_t reveals) const {
  const MineBoard* board = SelectedBoard();
  return board ? board->ChanceModel.GetMultiplierByRevealCount(reveals) : 0;
}

// Serves as the key manager's callback, and the flag goes unchanged into the report: true for a
// tap on the chest, false when the last key opened it.
void MineMenu::OpenLuckyChest(bool byUserClick) {
  AnalyticFactory::Instance().Report(analytics::MenuOpened{"luckychest", byUserClick});
  MenuManager::Navigate(MenuType::LuckyChest);
}

// Setup() also sets the collected keys to zero, so changing the board drops the keys found so far.
void MineMenu::UpdateBoard() {
  BaseCellGameMenu::UpdateBoard();
  if (const MineBoard* board = SelectedBoard(); board && keyManager)
    keyManager->Setup(board->RequiredKeys, board->KeySpawnChance, &MineMenu::OpenLuckyChest);
  UpdateBoardInfo();
}

void MineMenu::UpdateBoardInfo() {
  MineGameControlGroup* panel = ControlGroup();
  const MineRiskModel* risk = SelectedRisk();
  const MineBoard* board = SelectedBoard();
  if (!panel || !risk || !board) return;
  // Gems still hidden are the cells without the mines and the gems already found: 25 cells, 3
  // mines and 2 found give 20.
  panel->UpdateBoardInfo(risk->CellCount - board->MineCount - (machine ? machine->GemReveals() : 0), board->MineCount);
}

void MineMenu::OnAfterShow(const MenuParameter& param) {
  BaseCellGameMenu::OnAfterShow(param);
  // Emptied before adding, so showing the menu twice in a row does not handle each chest event
  // twice.
  mine_subscriptions_.Clear();
  mine_subscriptions_.Add(Subscribe(&MineMenu::OnLuckyChest));
}

void MineMenu::OnBeforeHide() {
  BaseCellGameMenu::OnBeforeHide();
  mine_subscriptions_.Clear();
}

void MineMenu::OnLuckyChest(const LuckyChestEvent& /*e*/) {
  if (keyManager) keyManager->SetCompleted();
}

// Keys do not carry over between rounds: each start begins again at zero and brings back a panel
// hidden by a collected chest.
void MineMenu::OnGameStarted() {
  BaseCellGameMenu::OnGameStarted();
  if (keyManager) keyManager->Clear();
  if (machine) machine->VibratePlayableCells();
}

// The raw pointers are wrapped because the task can outlast this call, and with it the cell or the
// strip item.
void MineMenu::OnCellRevealed(Cell* cell, HitItem* hit, int32_t /*reveals*/) {
  RevealedAsync(engine::Ref<Cell>(cell), engine::Ref<HitItem>(hit)).ForgetOwnedBy(OwnedTasks());
}

// The board numbers change at once, but the shared handling of the reveal waits for the keys. The
// chest is therefore opened before the round moves on.
engine::Task<void> MineMenu::RevealedAsync(engine::Ref<Cell> cell, engine::Ref<HitItem> hit) {
  UpdateBoardInfo();
  if (keyManager && cell && machine) {
    auto keys = keyManager->OnCellRevealed(cell.get(), machine->RemainingGems());
    co_await keys;
  }
  // The round goes on once the key flight has finished.
  HandleCellRevealed(cell.get(), hit.get());
}

// A new segment can bring other boards, so the full rebuild replaces the short path. Otherwise the
// same selection gets new cells, and the numbers are refreshed last, from the new board.
void MineMenu::OnPostCompletion(bool segmentChanged) {
  if (segmentChanged) {
    UpdateBoard();
    return;
  }
  if (machine && machine->Model()) {
    machine->Generate();
    machine->PreviewCells();
  }
  UpdateBoardInfo();
}

// Requests the saved index first and then announces the change. Only the board is reset here; the
// chosen grid stays.
void MineMenu::ProcessBoardFeatureResetting() {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0));
  Raise(BoardIndexChangedEvent(0));
}

// ---- ThimbleMenu

const ThimbleRiskModel* ThimbleMenu::CurrentBoard() const {
  // Goes through two levels: the board holds the number of cups, the risk the number of balls and
  // the multiplier. The risk entry is what is returned, and a miss on either level gives null.
  const ThimbleSegmentModel* segment = CurrentSegment();
  const ThimbleBoardModel* board = segment ? At(segment->Boards, SelectedBoardIndex()) : nullptr;
  return board ? At(board->Risks, SelectedRiskIndex()) : nullptr;
}

bool ThimbleMenu::IsSelectionOnBoard() const { return CurrentBoard() != nullptr; }

int32_t ThimbleMenu::BoardOptionCount() const {
  const ThimbleSegmentModel* segment = CurrentSegment();
  return segment ? static_cast<int32_t>(segment->Boards.size()) : 1;
}

std::vector<std::string> ThimbleMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const ThimbleSegmentModel* segment = CurrentSegment())
    for (const ThimbleBoardModel& board : segment->Boards) descriptions.push_back(std::to_string(board.CellCount));
  return descriptions;
}

int32_t ThimbleMenu::RiskOptionCount() const {
  const ThimbleSegmentModel* segment = CurrentSegment();
  const ThimbleBoardModel* board = segment ? At(segment->Boards, SelectedBoardIndex()) : nullptr;
  return board ? static_cast<int32_t>(board->Risks.size()) : 1;
}

// Labels such as "1 ball" with "2.8x" on a second line; the multiplier is cut to one decimal for
// display only.
std::vector<std::string> ThimbleMenu::RiskOptionDescriptions() const {
  std::vector<std::string> descriptions;
  const ThimbleSegmentModel* segment = CurrentSegment();
  const ThimbleBoardModel* board = segment ? At(segment->Boards, SelectedBoardIndex()) : nullptr;
  if (!board) return descriptions;
  const std::string ball = LocalizationUtils::GetLocalizedString(kBallKey);
  for (const ThimbleRiskModel& risk : board->Risks)
    descriptions.push_back(Format("{0} {1}\n{2:F1}x", {risk.ItemCount, ball, risk.Multiplier}));
  return descriptions;
}

float ThimbleMenu::GetMultiplier(int32_t reveals) const {
  // NOTE: a round that found no ball reached no multiplier: a second chance or a loss reclaim must not
  // pay a win that was never reached.
  const ThimbleRiskModel* risk = CurrentBoard();
  // The multiplier is fixed per risk and does not grow with the count: one found ball or more
  // gives the same value.
  return risk && reveals > 0 ? risk->Multiplier : 0;
}

void ThimbleMenu::UpdateBoard() {
  BaseCellGameMenu::UpdateBoard();
  UpdateInfoText();
}

void ThimbleMenu::UpdateInfoText() {
  const ThimbleRiskModel* risk = CurrentBoard();
  // Without a valid selection the earlier text is left as it is.
  if (!infoText || !risk) return;
  infoText->text = Format("{0} {1} {2:F1}x", {risk->ItemCount, LocalizationUtils::GetLocalizedString(kBallKey), risk->Multiplier});
}

// Slides the board to its round or betting position in 0.2 seconds and finishes when it is there.
// The running move is killed first, since two tweens on one area would pull it to different
// places. Without a board area it finishes at once, so a round can still start.
engine::Task<void> ThimbleMenu::MoveBoard(bool inGame) {
  if (!boardArea) co_return;
  board_move_.Kill();
  board_move_ = engine::tween::AnchoredPositionTo(boardArea.get(), inGame ? inGamePosition : bettingPosition, 0.2f)
                    .SetEase(engine::Ease::OutCubic);
  auto moved = board_move_.Await(DestroyToken());
  co_await moved;
}

void ThimbleMenu::OnAfterShow(const MenuParameter& param) {
  BaseCellGameMenu::OnAfterShow(param);
  MoveBoard(false).ForgetOwnedBy(OwnedTasks());
}

// Does not call the base start here. StartAfterMove() does so once the board has arrived, so the
// shared start of the round follows the slide.
void ThimbleMenu::OnGameStarted() {
  gameStater.SetState(Consts::ControlGroupState::InGame);
  StartAfterMove(engine::Ref<ThimbleMenu>(this)).ForgetOwnedBy(OwnedTasks());
}

// Takes a reference instead of relying on this, because the menu can be gone when the move ends;
// it is checked again before the base start.
engine::Task<void> ThimbleMenu::StartAfterMove(engine::Ref<ThimbleMenu> menu) {
  auto moved = menu->MoveBoard(true);
  co_await moved;
  if (menu) menu->BaseCellGameMenu::OnGameStarted();
}

// The board slides back while the new cups are generated; the task is not awaited, so neither
// holds up the other.
void ThimbleMenu::OnPostCompletion(bool segmentChanged) {
  gameStater.SetState(Consts::ControlGroupState::Betting);
  MoveBoard(false).ForgetOwnedBy(OwnedTasks());
  if (segmentChanged) {
    UpdateBoard();
    return;
  }
  if (machine && machine->Model()) {
    machine->Generate();
    machine->PreviewCells();
  }
}

// ---- ClassicTowerMenu

const ClassicTowerBoardModel* ClassicTowerMenu::SelectedTower() const {
  const ClassicTowerSegmentModel* segment = CurrentSegment();
  return segment ? At(segment->Boards, SelectedBoardIndex()) : nullptr;
}

// Both levels must fit: a valid tower with a risk index beyond its list does not count as a
// selection.
bool ClassicTowerMenu::IsSelectionOnBoard() const {
  const ClassicTowerBoardModel* tower = SelectedTower();
  return tower && At(tower->Risks, SelectedRiskIndex());
}

int32_t ClassicTowerMenu::BoardOptionCount() const {
  const ClassicTowerSegmentModel* segment = CurrentSegment();
  return segment ? static_cast<int32_t>(segment->Boards.size()) : 1;
}

std::vector<std::string> ClassicTowerMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  if (const ClassicTowerSegmentModel* segment = CurrentSegment())
    for (const ClassicTowerBoardModel& board : segment->Boards) descriptions.push_back(std::to_string(board.RowCount));
  return descriptions;
}

int32_t ClassicTowerMenu::RiskOptionCount() const {
  const ClassicTowerBoardModel* tower = SelectedTower();
  return tower ? static_cast<int32_t>(tower->Risks.size()) : 1;
}

std::vector<std::string> ClassicTowerMenu::CreateRiskDescriptions() const {
  // Starts from a copy, so the two added keys do not pile up in the member with each call.
  std::vector<std::string> keys = defaultRiskLocalizationKeys;
  keys.push_back("RISK_FACTOR.EXTREME");
  keys.push_back("RISK_FACTOR.CRAZY");
  // Keeps as many names as the tower has risks: two risks leave the first two. The inner max stops
  // a negative count from turning into a huge size, and the min stops the list from growing with
  // empty keys.
  keys.resize(std::min(keys.size(), static_cast<size_t>(std::max(0, RiskOptionCount()))));
  return LocalizationUtils::GetLocalizedStrings(keys);
}

float ClassicTowerMenu::GetMultiplier(int32_t reveals) const {
  const ClassicTowerBoardModel* tower = SelectedTower();
  const ClassicTowerRiskModel* risk = tower ? At(tower->Risks, SelectedRiskIndex()) : nullptr;
  return risk ? risk->ChanceModel.GetMultiplierByRevealCount(reveals) : 0;
}

// Returns a check that can be asked repeatedly and reads the menu anew each time. It holds during
// rounds the play button started, until the set number of gems is reached: with a count of 2 it is
// true at 0 and 1 gems and false at 2. A count of 0 switches it off.
std::function<bool()> ClassicTowerMenu::GetConditionFor(TutorialType tutorialType) {
  if (tutorialType != TutorialType::FirstStepTutorial) return BaseCellGameMenu::GetConditionFor(tutorialType);
  const engine::Ref<ClassicTowerMenu> self(this);
  return [self] {
    if (!self || !self->GameInProgress() || self->started_by_cell_click_ || !self->machine) return false;
    const auto model = self->MachineModel();
    const int32_t count = model ? model->FirstStepTutorialCount : 0;
    return count > 0 && self->machine->GemReveals() < count;
  };
}

void ClassicTowerMenu::UpdateBoard() {
  BaseCellGameMenu::UpdateBoard();
  // A tap on the new tower's bottom row starts a round: only when the balance covers the bet.
  if (!GameInProgress()) SetCellsPlayableByBalance();
  RestartIdleTimer();
}

void ClassicTowerMenu::OnAfterShow(const MenuParameter& param) {
  BaseCellGameMenu::OnAfterShow(param);
  RestartIdleTimer();
}

// Outside a round the tap first tries to start one, then goes to the base handling in either case.
void ClassicTowerMenu::OnCellClicked(Cell* cell, int32_t reveals) {
  if (!GameInProgress()) {
    // Set before Play(), so that whatever the start triggers already sees how the round began, and
    // taken back when the start fails.
    started_by_cell_click_ = true;
    // NOTE: the machine goes on with the tapped slot only when this started the round.
    if (!Play(false)) started_by_cell_click_ = false;
  }
  BaseCellGameMenu::OnCellClicked(cell, reveals);
}

// Hitting a bomb during the first-step tutorial stops the tutorial before the shared handling of
// the loss. Its played mark for the session is removed first. Other tutorials are left running.
void ClassicTowerMenu::OnCellRevealed(Cell* cell, HitItem* hit, int32_t reveals) {
  if (cell && cell->CellResult() == Cell::Result::Bomb) {
    ITutorialService* service = nullptr;
    ServiceManager::TryGet(service);
    BaseTutorial* tutorial = service && service->IsTutorialActive() ? service->CurrentTutorial() : nullptr;
    if (tutorial && tutorial->TutorialType() == TutorialType::FirstStepTutorial) {
      tutorial->SetIsPlayedInSession(false);
      service->StopTutorial(tutorial, false);
    }
  }
  BaseCellGameMenu::OnCellRevealed(cell, hit, reveals);
}

void ClassicTowerMenu::OnBoardCompleted(const MineBoardCompletedEvent& e) {
  // Must not survive the round, or the next one started by the play button would count as started
  // by a tap and get no tutorial.
  started_by_cell_click_ = false;
  BaseCellGameMenu::OnBoardCompleted(e);
}

// The new board is opened according to the balance, because its bottom row can start the next
// round. After a segment change UpdateBoard() does the same check itself.
void ClassicTowerMenu::OnPostCompletion(bool segmentChanged) {
  if (segmentChanged) {
    UpdateBoard();
    return;
  }
  if (machine && machine->Model()) machine->Generate();
  SetCellsPlayableByBalance();
}

// Unlike Mines, the risk goes back to the first entry as well. Both saved values are requested
// before either change is announced.
void ClassicTowerMenu::ProcessBoardFeatureResetting() {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedRiskIndex), 0));
  Raise(BoardIndexChangedEvent(0));
  Raise(RiskFactorChangedEvent(0));
}

}  // namespace tovak::game
