/*
 * Converts effect types to text and back by searching one table in both directions, so the two
 * conversions cannot disagree.
 */
#include "game/shell/animations/effect_type.h"

#include <array>
#include <utility>

namespace tovak::game {
namespace {

// A new member needs a row here and a larger size. A size without its row would leave a Default
// entry with an empty name, which empty text would then match.
constexpr std::array<std::pair<EffectType, std::string_view>, 7> kNames{{
    {EffectType::None, "None"},
    {EffectType::Default, "Default"},
    {EffectType::SlotSmallWin, "SlotSmallWin"},
    {EffectType::SlotMediumWin, "SlotMediumWin"},
    {EffectType::SlotBigWin, "SlotBigWin"},
    {EffectType::ReactiveAttractMove, "ReactiveAttractMove"},
    {EffectType::AttractedArcMove, "AttractedArcMove"},
}};

}  // namespace

std::string_view EffectTypeName(EffectType type) {
  for (const auto& [member, name] : kNames) {
    if (member == type) return name;
  }
  return {};
}

std::optional<EffectType> ParseEffectType(std::string_view name) {
  for (const auto& [member, memberName] : kNames) {
    if (memberName == name) return member;
  }
  return std::nullopt;
}

}  // namespace tovak::game
