/*
 * Logs vibration requests and works out from their lengths whether one is still running. Calls
 * that need the shared State fetch it through Current(), which first clears what an earlier engine
 * run left. Playing and stopping then record the request, set the end time and forward the request
 * to the output if one is installed.
 */
#include "engine/haptics/haptics.h"

#include <cstddef>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace tovak::engine {

namespace {
struct State {
  uint64_t run = 0;
  std::vector<HapticRequest> requests;
  double endsAt = 0;
  IHapticOutput* output = nullptr;
};

// The record of the running engine: a new run starts it afresh.
State& Current() {
  static State state;
  const Engine* engine = Engine::Current();
  const uint64_t run = engine ? engine->RunId() : 0;
  if (state.run != run) {
    // The output is left in place, so one installed before a run starts goes on serving it.
    state.run = run;
    state.requests.clear();
    state.endsAt = 0;
  }
  return state;
}

double Now() { return Time::unscaledTimeAsDouble(); }

// With 1024 entries kept, the next request drops the oldest 512 and makes it 513.
void Record(State& state, HapticRequest request) {
  // The older half goes at once, so the record costs nothing most of the time.
  if (state.requests.size() >= Haptics::kRecordedRequests)
    state.requests.erase(state.requests.begin(), state.requests.begin() + static_cast<std::ptrdiff_t>(Haptics::kRecordedRequests / 2));
  state.requests.push_back(std::move(request));
}
}  // namespace

float Haptics::PresetDuration(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection: return 0.01f;
    case HapticPreset::LightImpact:
    case HapticPreset::SoftImpact:
    case HapticPreset::RigidImpact: return 0.02f;
    case HapticPreset::MediumImpact: return 0.04f;
    case HapticPreset::HeavyImpact: return 0.06f;
    case HapticPreset::Success:
    case HapticPreset::Warning:
    case HapticPreset::Failure: return 0.25f;
  }
  return 0.02f;
}

void Haptics::PlayPreset(HapticPreset preset) {
  State& state = Current();
  Record(state, {HapticRequest::Kind::Preset, preset, {}, Now()});
  // Replaces the previous end and does not add to it: HeavyImpact at 2.00 s ends at 2.06, but
  // Selection asked at 2.01 moves the end to 2.02.
  state.endsAt = Now() + PresetDuration(preset);
  if (state.output) state.output->PlayPreset(preset);
}

void Haptics::PlayClip(const HapticClipPtr& clip) {
  State& state = Current();
  Record(state, {HapticRequest::Kind::Clip, HapticPreset::Selection, clip ? clip->name : std::string(), Now()});
  // Leaves before the end time and the output are touched, so a vibration already running goes on.
  if (!clip) return;
  state.endsAt = Now() + clip->duration;
  if (state.output) state.output->PlayClip(*clip);
}

void Haptics::Stop() {
  State& state = Current();
  Record(state, {HapticRequest::Kind::Stop, HapticPreset::Selection, {}, Now()});
  // With an end of 0 the strict comparison in IsPlaying() fails even on a clock still at 0.
  state.endsAt = 0;
  if (state.output) state.output->Stop();
}

bool Haptics::IsPlaying() { return Now() < Current().endsAt; }

const std::vector<HapticRequest>& Haptics::Requests() { return Current().requests; }
void Haptics::ClearRequests() { Current().requests.clear(); }
void Haptics::SetOutput(IHapticOutput* output) { Current().output = output; }

}  // namespace tovak::engine
