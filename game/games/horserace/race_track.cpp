/*
 * Turns a set of run paths and an already drawn winner into horse movement on screen, as a state
 * machine stepped once a frame. LoadRace must come first: it builds the curves, takes horse views
 * from the pools and sets up the grid, and StartRace then starts the clock. From there Advance
 * moves through Running, PhotoFinish and RunningOff back to Idle, working out each position from
 * the elapsed time instead of adding steps. The private phase_ drives the motion, while state_ is
 * what listeners hear about through SetState. Horse index, lane, curve and entry in
 * horse_animators_ share the same numbering.
 */
#include "game/games/horserace/race_track.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/picture_sprite.h"
#include "game/shell/animations/tween_utils.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

std::string RunTriggerOf(HorseColor color) {
  switch (color) {
    case HorseColor::Yellow: return "YELLOW";
    case HorseColor::Green: return "GREEN";
    case HorseColor::Red: return "RED";
    case HorseColor::Black: return "BLACK";
    case HorseColor::Blue: return "BLUE";
    case HorseColor::Purple: return "PURPLE";
  }
  return {};
}

// ---- Rider

void Rider::SetAnimation(bool isRunning) {
  // The flag and the trigger are set before the icon check, so IsRunning and Trigger answer
  // correctly for a view without an icon. Stopping also puts the icon back at zero, or a horse
  // stopped in mid-hop would stay in the air.
  running_ = isRunning;
  trigger_ = isRunning ? RunTriggerOf(color_) : std::string();
  if (!icon) return;
  if (!isRunning) {
    engine::ShowPicture(icon.get(), default_sprite_);
    icon->rectTransform()->SetAnchoredPosition({0, 0});
  }
}

// The sprite has to be stored before SetAnimation(false), which shows it. Setting a colour
// therefore also stops the horse, and StartRace has to set it running again.
void Rider::SetColor(HorseColor color, const std::string& defaultSprite, engine::Color tint) {
  color_ = color;
  default_sprite_ = defaultSprite;
  if (icon) icon->color = tint;
  SetAnimation(false);
}

void Rider::Update() {
  if (!running_ || !icon) return;
  // The gallop: a short hop per stride.
  phase_ = std::fmod(phase_ + engine::Time::deltaTime() * 9.0f, 6.2831853f);
  // The absolute sine gives two hops per turn of the phase: at 9 radians a second a hop lasts
  // about 0.35 s and peaks at 12 units.
  icon->rectTransform()->SetAnchoredPosition({0, std::abs(std::sin(phase_)) * 12.0f});
}

// ---- WinnerHorseSetter

void WinnerHorseSetter::SetData(const std::string& sprite, int32_t number) {
  // An empty sprite hides the whole object, but the number below is still written.
  gameObject()->SetActive(!sprite.empty());
  if (image && !sprite.empty()) engine::ShowPicture(image.get(), sprite);
  if (numberText) numberText->text = std::to_string(number);
}

// ---- HorseRaceManager: loading

float HorseRaceManager::Now() const { return engine::Time::realtimeSinceStartup(); }

// Gives null only when no looks were loaded. It compares against horse_count_, so that must be set
// first, and the caller keeps horse below it. With 6 horses and 4 looks, even horse 2 takes look
// 0.
const HorseData* HorseRaceManager::VisualOf(int32_t horse) const {
  if (visual_data_per_horse_.empty()) return nullptr;
  // Fewer looks than horses: every horse takes the first.
  if (horse < 0 || visual_data_per_horse_.size() < static_cast<size_t>(horse_count_)) return &visual_data_per_horse_.front();
  return &visual_data_per_horse_[static_cast<size_t>(horse)];
}

void HorseRaceManager::LoadRace(const std::vector<std::vector<float>>& runPaths, int32_t winnerHorseIndex, float raceTimeSeconds,
                                float remainingSeconds, const std::vector<HorseData>& visualDataPerHorse) {
  visual_data_per_horse_ = visualDataPerHorse;
  horse_count_ = static_cast<int32_t>(runPaths.size());
  float maxValue = 0;
  for (const auto& path : runPaths)
    for (const float value : path) maxValue = std::max(maxValue, value);
  // Keeps the shared scale positive when the paths are empty or hold nothing above zero.
  if (!(maxValue > 0)) maxValue = 1;
  curves_.clear();
  for (const auto& path : runPaths) curves_.push_back(TweenUtils::GetCustomCurve(path, maxValue));
  total_race_time_ = raceTimeSeconds;
  winner_horse_index_ = winnerHorseIndex;
  current_winner_horse_ = 0;
  // No horse has index -1, so the first ChangeWinnerHorse of the new race refreshes the marker
  // even if the leader is horse 0 again.
  marked_horse_ = -1;
  race_time_ = std::max(0.0f, remainingSeconds);
  background_pass_times_ = race_time_ * bgPassTimePerSecond;

  // Exactly horse_count_ views active: idle ones back first (oldest first), then new ones.
  const size_t wanted = static_cast<size_t>(horse_count_);
  while (active_horse_pool_.size() > wanted) {
    Rider* surplus = active_horse_pool_.front();
    active_horse_pool_.erase(active_horse_pool_.begin());
    surplus->gameObject()->SetActive(false);
    deactive_horse_pool_.push_back(surplus);
  }
  while (active_horse_pool_.size() < wanted && !deactive_horse_pool_.empty()) {
    Rider* idle = deactive_horse_pool_.front();
    deactive_horse_pool_.erase(deactive_horse_pool_.begin());
    idle->gameObject()->SetActive(true);
    active_horse_pool_.push_back(idle);
  }
  while (active_horse_pool_.size() < wanted && templateHorse && raceTrackObj) {
    Rider* view = engine::Instantiate(templateHorse, raceTrackObj->gameObject());
    // Without a new view the pool does not grow, so going on would loop forever. horse_animators_
    // can then be shorter than horse_count_, which is why PlaceHorseAt checks its index against
    // it.
    if (!view) break;
    view->gameObject()->SetName("Horse_" + std::to_string(horse_objs_.size()));
    horse_objs_.push_back(view);
    active_horse_pool_.push_back(view);
  }
  horse_animators_ = active_horse_pool_;
  for (size_t i = 0; i < horse_animators_.size(); ++i) {
    const HorseData* look = VisualOf(static_cast<int32_t>(i));
    if (look) horse_animators_[i]->SetColor(look->colorName, look->runnerSprite, look->tint);
    else horse_animators_[i]->SetAnimation(false);
  }
  run_off_from_.assign(wanted, 0);
  loaded_ = true;
  RestartRace();
  state_ = RaceState::COMPLETE;  // silently: the menu hears COMPLETE once per race
}

// Assigns state_ directly instead of through SetState, so going back to the grid raises no event.
void HorseRaceManager::RestartRace() {
  phase_ = Phase::Idle;
  PlaceTrack(0);
  if (miniHorseImg) miniHorseImg->gameObject()->SetActive(false);
  RepositionHorses(0);
  state_ = RaceState::COMPLETE;
}

// Spreads the lanes evenly between the two corners, leaving a gap at both edges, with horse 0
// farthest from the reference. For a horizontal track with corners at y 0 and 400 and 3 horses,
// the spacing is 100 and horses 0, 1 and 2 lie at 300, 200 and 100 from the start corner. For the
// end points only the coordinate along the track is used.
void HorseRaceManager::CalculatePoints(engine::Vector2 reference, std::vector<engine::Vector2>& out) const {
  out.resize(static_cast<size_t>(horse_count_));
  if (!startPointTransform || !endPointTransform) return;
  const engine::Vector2 s = startPointTransform->anchoredPosition(), e = endPointTransform->anchoredPosition();
  const float n = static_cast<float>(horse_count_);
  const engine::Vector2 spacing = isVertical ? engine::Vector2{(e.x - s.x) / (n + 1), 0} : engine::Vector2{0, (e.y - s.y) / (n + 1)};
  for (int32_t i = 0; i < horse_count_; ++i) {
    const float steps = static_cast<float>(horse_count_ - i);
    out[static_cast<size_t>(i)] = {reference.x + spacing.x * steps, reference.y + spacing.y * steps};
  }
}

void HorseRaceManager::PlaceHorseAt(int32_t horse, float axis) {
  if (horse < 0 || static_cast<size_t>(horse) >= horse_animators_.size()) return;
  // The lane comes from start_points_, so RepositionHorses must have filled it before this is
  // called.
  engine::Vector2 at = start_points_[static_cast<size_t>(horse)];
  (isVertical ? at.y : at.x) = axis;
  horse_animators_[static_cast<size_t>(horse)]->GetComponent<engine::RectTransform>()->SetAnchoredPosition(at);
}

void HorseRaceManager::RepositionHorses(float t) {
  if (!startPointTransform || !endPointTransform) return;
  CalculatePoints(startPointTransform->anchoredPosition(), start_points_);
  CalculatePoints(endPointTransform->anchoredPosition(), end_points_);
  const float f = total_race_time_ > 0 ? std::clamp(t / total_race_time_, 0.0f, 1.0f) : 1.0f;
  for (int32_t i = 0; i < horse_count_; ++i) {
    const float start = AxisOf(start_points_[static_cast<size_t>(i)]), end = AxisOf(end_points_[static_cast<size_t>(i)]);
    // At time 0 a horse stands on its start line whatever its curve begins with. Later, a lane
    // from -400 to 400 with a share of 0.25 puts it at -200.
    const float share = t > 0 ? curves_[static_cast<size_t>(i)].Evaluate(f) : 0.0f;
    PlaceHorseAt(i, start + (end - start) * share);
  }
  if (miniHorseImg && miniHorseStartTransform && miniHorseEndTransform) {
    // The mini marker moves with the time gone, not with the leader's distance, so it advances
    // evenly.
    const float from = miniHorseStartTransform->anchoredPosition().x, to = miniHorseEndTransform->anchoredPosition().x;
    engine::RectTransform* mini = miniHorseImg->rectTransform();
    mini->SetAnchoredPosition({from + (t > 0 ? f : 0.0f) * (to - from), mini->anchoredPosition().y});
  }
}

float HorseRaceManager::HorseAxisPosition(int32_t horse) const {
  if (horse < 0 || static_cast<size_t>(horse) >= horse_animators_.size()) return 0;
  return AxisOf(horse_animators_[static_cast<size_t>(horse)]->GetComponent<engine::RectTransform>()->anchoredPosition());
}
float HorseRaceManager::StartAxis(int32_t horse) const {
  return horse >= 0 && static_cast<size_t>(horse) < start_points_.size() ? AxisOf(start_points_[static_cast<size_t>(horse)]) : 0;
}
float HorseRaceManager::EndAxis(int32_t horse) const {
  return horse >= 0 && static_cast<size_t>(horse) < end_points_.size() ? AxisOf(end_points_[static_cast<size_t>(horse)]) : 0;
}

// The track's surface scrolls backgroundPassTimes stripe lengths over the race; the finish line comes in
// from ahead and reaches the finish as the race ends.
void HorseRaceManager::PlaceTrack(float progress) {
  track_progress_ = progress;
  // The layout positions are recorded once, before any shift. Each frame offsets from them, as
  // offsetting from the current positions would pile up the scroll.
  if (stripe_base_.size() != trackStripes.size()) {
    stripe_base_.clear();
    for (const auto& stripe : trackStripes) stripe_base_.push_back(stripe ? AxisOf(stripe->anchoredPosition()) : 0.0f);
  }
  const float length = raceTrackObj ? (isVertical ? raceTrackObj->rect().height : raceTrackObj->rect().width) : 0.0f;
  const float spacing = trackStripes.empty() ? 0.0f : length / static_cast<float>(trackStripes.size());
  const float scrolled = progress * background_pass_times_;
  // The shift wraps after one stripe spacing, where evenly spaced stripes look the same again.
  // With length 1200, 4 stripes and 7 passes, progress 0.5 scrolls 3.5 spacings, so the shift is
  // 150. A stripe based at -500 would go to -650, past the edge at -600, and reappears at 550.
  const float shift = (scrolled - std::floor(scrolled)) * spacing;
  for (size_t i = 0; i < trackStripes.size(); ++i) {
    engine::RectTransform* stripe = trackStripes[i].get();
    if (!stripe) continue;
    float axis = stripe_base_[i] - shift;
    if (axis < -length / 2) axis += length;
    engine::Vector2 at = stripe->anchoredPosition();
    (isVertical ? at.y : at.x) = axis;
    stripe->SetAnchoredPosition(at);
  }
  // The finish line starts background_pass_times_ track lengths beyond the end point and closes in
  // linearly. With length 1200 and 8 passes it is still 2400 away at progress 0.75, and exactly on
  // the end point at 1.
  if (finishLineImg && endPointTransform) {
    engine::RectTransform* line = finishLineImg->rectTransform();
    engine::Vector2 at = line->anchoredPosition();
    (isVertical ? at.y : at.x) = AxisOf(endPointTransform->anchoredPosition()) + (1 - progress) * length * background_pass_times_;
    line->SetAnchoredPosition(at);
  }
}

// ---- running

void HorseRaceManager::StartRace() {
  if (state_ == RaceState::RUN) {
    engine::Debug::LogError("Race already started.");
    return;
  }
  // SetState raises its event before the start time is known. Idle makes Advance do nothing until
  // Running is set below.
  phase_ = Phase::Idle;
  SetState(RaceState::RUN);
  if (miniHorseImg) miniHorseImg->gameObject()->SetActive(true);
  // Backdates the start by the part already run: with 10 s in total and 7 s remaining, the race
  // starts as if 3 s ago. With nothing remaining, the Advance call below finishes it at once.
  race_start_time_ = Now() - (total_race_time_ - race_time_);
  last_time_after_update_ = Now();
  for (Rider* rider : horse_animators_) rider->SetAnimation(true);
  phase_ = Phase::Running;
  Advance();
}

void HorseRaceManager::SetState(RaceState state) {
  if (state == state_) return;
  // Stored before the event, so a listener that reads State() sees the new value. Setting the same
  // state again is silent.
  state_ = state;
  OnRaceStateChangedEvent.Invoke(state);
}

void HorseRaceManager::ChangeWinnerHorse() {
  // The marker changes its picture only with the leader: a steady frame sets nothing.
  if (miniHorseImg && current_winner_horse_ != marked_horse_) {
    marked_horse_ = current_winner_horse_;
    const HorseData* look = VisualOf(current_winner_horse_);
    if (look) {
      // NOTE: a picture's sprite is made anew on each show; the looks often share the marker's picture.
      if (look->miniTrackColorSprite != marked_sprite_) {
        marked_sprite_ = look->miniTrackColorSprite;
        engine::ShowPicture(miniHorseImg.get(), marked_sprite_);
      }
      miniHorseImg->color = look->tint;
    }
  }
  // Raised on every call, even when the leader is unchanged or there is no marker image.
  OnWinnerChangedEvent.Invoke(current_winner_horse_);
}

void HorseRaceManager::CompleteHorseRun() {
  // The horses stop where their paths end: the winner at the finish, the others short of it.
  RepositionHorses(total_race_time_);
  // The leader scan runs only at intervals and may have left another horse here. The drawn winner
  // replaces it before either event goes out, so listeners to PHOTO_FINISH read the final result.
  current_winner_horse_ = winner_horse_index_;
  ChangeWinnerHorse();
  SetState(RaceState::PHOTO_FINISH);
  PlaceTrack(1);
  // The photo finish: the horses hold still.
  for (Rider* rider : horse_animators_) rider->SetAnimation(false);
  photo_wait_ = photoFinishSecond;
  phase_ = Phase::PhotoFinish;
}

void HorseRaceManager::Advance() {
  switch (phase_) {
    case Phase::Idle:
      return;
    case Phase::Running: {
      const float elapsed = Now() - race_start_time_;
      const float f = total_race_time_ > 0 ? std::clamp(elapsed / total_race_time_, 0.0f, 1.0f) : 1.0f;
      // Tested before anything moves, so a long stall past the end goes straight to the finish.
      if (elapsed >= total_race_time_) {
        CompleteHorseRun();
        return;
      }
      RepositionHorses(elapsed);
      PlaceTrack(f);
      if (Now() - last_time_after_update_ > updateMiniTrackStateSecond) {
        last_time_after_update_ = Now();
        int32_t leader = 0;
        float best = -1;
        for (int32_t i = 0; i < horse_count_; ++i) {
          const float value = curves_[static_cast<size_t>(i)].Evaluate(f);
          // The strict comparison gives a tie to the lowest index: with 0.40, 0.55 and 0.55 the
          // leader is horse 1.
          if (value > best) {
            best = value;
            leader = i;
          }
        }
        current_winner_horse_ = leader;
        ChangeWinnerHorse();
      }
      return;
    }
    case Phase::PhotoFinish:
      // Counts down by frame time: a wait of 1 s with 0.4 s frames ends on the third frame.
      photo_wait_ -= engine::Time::deltaTime();
      if (photo_wait_ > 0) return;
      for (Rider* rider : horse_animators_) rider->SetAnimation(true);
      // Each horse leaves from where it stopped. The blend needs this fixed origin, as blending
      // from the current position would speed the horses up. From 300 to an exit at 700, half the
      // time gives 500.
      for (int32_t i = 0; i < horse_count_; ++i) run_off_from_[static_cast<size_t>(i)] = HorseAxisPosition(i);
      run_off_start_ = Now();
      phase_ = Phase::RunningOff;
      SetState(RaceState::AFTER_PHOTO_FINISH);
      return;
    case Phase::RunningOff: {
      const float share = std::clamp((Now() - run_off_start_) / kRunOffSeconds, 0.0f, 1.0f);
      const float out = outTrackTransform ? AxisOf(outTrackTransform->anchoredPosition()) : 0.0f;
      for (int32_t i = 0; i < horse_count_; ++i) {
        const float from = run_off_from_[static_cast<size_t>(i)];
        PlaceHorseAt(i, from + (out - from) * share);
      }
      if (share < 1) return;
      // Idle is set before COMPLETE is announced, and nothing is written after the event. A
      // listener may thus load and start the next race from its handler without having its phase
      // overwritten.
      phase_ = Phase::Idle;
      if (miniHorseImg) miniHorseImg->gameObject()->SetActive(false);
      for (Rider* rider : horse_animators_) rider->SetAnimation(false);
      SetState(RaceState::COMPLETE);
      return;
    }
  }
}

void HorseRaceManager::Update() {
  // loaded_ stays true after the first LoadRace; between races it is the Idle phase that makes
  // Advance return.
  if (!loaded_) return;
  Advance();
}

void HorseRaceManager::OnApplicationFocus(bool hasFocus) {
  // Back in focus during the run: the horses jump to where the race should be, and it ends when planned.
  if (hasFocus && state_ == RaceState::RUN) Advance();
}

void HorseRaceManager::PlayLightOnSound() {
  if (lightOnSound) FeedbackManager::Provider().Feed(lightOnSound, 1, 0.4f, false);
}

}  // namespace tovak::game
