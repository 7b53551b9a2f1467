#pragma once
// EffectType: the kinds of floating win popup and slot win animation. The members' names are also the
// names of the board zones that light a chip's effects, so they travel as text too. Stateless: any thread.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tovak::game {

enum class EffectType : int32_t {
  None = -1,
  Default = 0,
  SlotSmallWin = 1,
  SlotMediumWin = 2,
  SlotBigWin = 3,
  ReactiveAttractMove = 4,
  AttractedArcMove = 5,
};

// The member's name ("SlotBigWin"); empty for a value that is no member.
std::string_view EffectTypeName(EffectType type);

// The member of that exact name; none for any other text.
std::optional<EffectType> ParseEffectType(std::string_view name);

}  // namespace tovak::game
