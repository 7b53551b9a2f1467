#pragma once
// The race track of the horse race: HorseRaceManager shows one race that the menu hands it (run paths,
// the drawn winner, the duration). It places a horse view per runner in its lane, scrolls the track,
// moves each horse along its run path so that the drawn winner crosses the line first, marks the current
// leader on the mini track, holds a photo finish and runs the horses off the track. It decides nothing:
// it reports its state changes and the leader through two events. Rider is a horse view's running look;
// HorseData the look of one horse; WinnerHorseSetter a small view of a winner's picture and number.
//
// Time is the engine's real time since start-up, except the photo finish (scaled time). Everything moves
// in Update from the race's start time, so a frame never allocates and a lost focus changes nothing: the
// horses stand where the race should be and it ends when first planned. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

enum class RaceState : int32_t { RUN = 0, PHOTO_FINISH = 1, AFTER_PHOTO_FINISH = 2, COMPLETE = 3 };
inline constexpr RaceState kNoRaceState = static_cast<RaceState>(-1);

enum class HorseColor : int32_t { Yellow = 1, Green = 2, Red = 3, Black = 4, Blue = 5, Purple = 6 };
// The running trigger of a colour: its name in upper case ("YELLOW"); "" for no member.
std::string RunTriggerOf(HorseColor color);

// The look of one horse (layout data): pictures of the shared set, tinted by `tint`.
struct HorseData {
  HorseColor colorName = HorseColor::Yellow;
  std::string miniTrackColorSprite;  // the leader marker
  std::string horseHeadSprite;       // the bet button and the winner
  std::string runnerSprite;          // the still picture of the running horse
  engine::Color tint = engine::Color::white();
};

// A horse view's running look: running bobs the icon and names its colour's trigger; stopped shows the
// still picture at rest.
class Rider : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Image> icon;

  void SetAnimation(bool isRunning);
  void SetColor(HorseColor color, const std::string& defaultSprite, engine::Color tint);
  bool IsRunning() const { return running_; }
  // The trigger the last start of running set ("" while stopped).
  const std::string& Trigger() const { return trigger_; }

 protected:
  void Update() override;

 private:
  HorseColor color_ = HorseColor::Yellow;
  std::string default_sprite_;
  std::string trigger_;
  bool running_ = false;
  float phase_ = 0;
};

// A winner's picture and number; active exactly when a picture is given.
class WinnerHorseSetter : public TovakBehaviour {
 public:
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> numberText;

  void SetData(const std::string& sprite, int32_t number);
};

class HorseRaceManager : public TovakBehaviour {
 public:
  static constexpr float kRunOffSeconds = 0.5f;

  // ---- layout data (positions are anchored positions in raceTrackObj)
  engine::Ref<engine::RectTransform> startPointTransform;  // one corner of the lanes: the start line
  engine::Ref<engine::RectTransform> endPointTransform;    // the opposite corner: the finish
  engine::Ref<engine::RectTransform> miniHorseStartTransform;
  engine::Ref<engine::RectTransform> miniHorseEndTransform;
  engine::Ref<engine::RectTransform> outTrackTransform;  // where the horses run after the photo finish
  bool isVertical = false;
  engine::Ref<engine::RectTransform> raceTrackObj;  // parents the horse views
  engine::Prefab<Rider> templateHorse;
  engine::Ref<engine::Image> finishLineImg;
  engine::Ref<engine::Image> raceTrackImg;      // the track's scrolling surface
  engine::Ref<engine::Image> backgroundImage;   // may be absent
  std::vector<engine::Ref<engine::RectTransform>> trackStripes;  // scroll with the track; may be empty
  float updateMiniTrackStateSecond = 0.25f;
  engine::Ref<engine::Image> miniHorseImg;
  float bgPassTimePerSecond = 1.0f;
  float photoFinishSecond = 1.0f;
  engine::AudioClipPtr lightOnSound;

  // ---- events
  engine::Event<RaceState> OnRaceStateChangedEvent;
  engine::Event<int32_t> OnWinnerChangedEvent;

  // Prepares a race and shows its starting grid; writes COMPLETE without the event.
  void LoadRace(const std::vector<std::vector<float>>& runPaths, int32_t winnerHorseIndex, float raceTimeSeconds,
                float remainingSeconds, const std::vector<HorseData>& visualDataPerHorse);
  // Runs the loaded race from where its remaining time says; logs "Race already started." while running.
  void StartRace();
  void PlayLightOnSound();

  RaceState State() const { return state_; }
  int32_t CurrentWinnerHorse() const { return current_winner_horse_; }
  int32_t HorseCount() const { return horse_count_; }
  const std::vector<Rider*>& HorseAnimators() const { return horse_animators_; }
  // The position of horse i along the track axis.
  float HorseAxisPosition(int32_t horse) const;
  // The start and end of horse i's lane along the axis.
  float StartAxis(int32_t horse) const;
  float EndAxis(int32_t horse) const;
  // How many views were ever made (the pools keep them).
  size_t CreatedViews() const { return horse_objs_.size(); }
  // The share of the track scrolled so far (0 at the start, 1 at the finish).
  float TrackProgress() const { return track_progress_; }

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void SetState(RaceState state);
  void RestartRace();
  void CalculatePoints(engine::Vector2 reference, std::vector<engine::Vector2>& out) const;
  void RepositionHorses(float t);
  void ChangeWinnerHorse();
  void CompleteHorseRun();
  void PlaceHorseAt(int32_t horse, float axis);
  void PlaceTrack(float progress);
  float Now() const;
  float AxisOf(engine::Vector2 point) const { return isVertical ? point.y : point.x; }
  const HorseData* VisualOf(int32_t horse) const;
  void Advance();

  enum class Phase { Idle, Running, PhotoFinish, RunningOff };

  RaceState state_ = kNoRaceState;
  Phase phase_ = Phase::Idle;
  bool loaded_ = false;
  int32_t current_winner_horse_ = 0;
  int32_t marked_horse_ = -1;  // whose look the leader marker shows
  std::string marked_sprite_;  // the marker's picture
  int32_t winner_horse_index_ = 0;
  int32_t horse_count_ = 0;
  std::vector<Rider*> horse_objs_;           // every view ever made
  std::vector<Rider*> active_horse_pool_;    // in horse order
  std::vector<Rider*> deactive_horse_pool_;  // oldest first
  std::vector<Rider*> horse_animators_;
  std::vector<HorseData> visual_data_per_horse_;
  std::vector<engine::AnimationCurve> curves_;
  std::vector<engine::Vector2> start_points_;
  std::vector<engine::Vector2> end_points_;
  std::vector<float> run_off_from_;
  float total_race_time_ = 0;
  float race_time_ = 0;
  float race_start_time_ = 0;
  float background_pass_times_ = 10;
  float last_time_after_update_ = 0;
  float photo_wait_ = 0;
  float run_off_start_ = 0;
  float track_progress_ = 0;
  std::vector<float> stripe_base_;
};

}  // namespace tovak::game
