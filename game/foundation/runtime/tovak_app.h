#pragma once
// TovakApp: which app of the family a build is. The members' numbers, which have gaps, are what the
// packaged configuration assets hold. The functions are stateless: any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovak::game {

enum class TovakApp : int32_t {
  Corvane = 5,
  Dalmor = 8,
  Fennick = 9,
  Galtrip = 10,
  Hesperon = 11,
  Istvel = 12,
  Jorrin = 13,
  Kelbry = 14,
  Lunmark = 15,
  Mossard = 16,
  Nerrow = 17,
  Pellwyn = 18,
  Quenby = 19,
  Rastle = 20,
  Sorvik = 21,
  Tamberly = 22,
  Ulvane = 23,
  Varrick = 25,
  Wendle = 26,
  Yorvel = 27,
  Zanthe = 28,
  Abrell = 29,
  Brivet = 30,
  Caddow = 31,
  Drellin = 32,
  Elmsby = 34,
  Fyndel = 35,
};

// Every member, in declaration order.
const std::array<TovakApp, 27>& AllTovakApps();

// The member's name ("Corvane"); the number as text for a value that is no member.
std::string ToString(TovakApp app);

// The member whose name equals `name` in any letter case; none otherwise.
std::optional<TovakApp> ParseTovakApp(std::string_view name);

// The names of every member in declaration order, joined by ", ".
std::string TovakAppChoices();

}  // namespace tovak::game
