/*
 * Converts between the apps and their names by searching one constant table, whose order is also
 * the order of the app list and of the choices text.
 */
#include "game/foundation/runtime/tovak_app.h"

#include <algorithm>
#include <utility>

namespace tovak::game {
namespace {

// An app without an entry here has no name and cannot be parsed. The size must match the entries:
// a larger number would compile and fill the rest with the value 0 and an empty name.
constexpr std::array<std::pair<TovakApp, std::string_view>, 27> kNames{{
    {TovakApp::Corvane, "Corvane"},   {TovakApp::Dalmor, "Dalmor"},     {TovakApp::Fennick, "Fennick"},
    {TovakApp::Galtrip, "Galtrip"},   {TovakApp::Hesperon, "Hesperon"}, {TovakApp::Istvel, "Istvel"},
    {TovakApp::Jorrin, "Jorrin"},     {TovakApp::Kelbry, "Kelbry"},     {TovakApp::Lunmark, "Lunmark"},
    {TovakApp::Mossard, "Mossard"},   {TovakApp::Nerrow, "Nerrow"},     {TovakApp::Pellwyn, "Pellwyn"},
    {TovakApp::Quenby, "Quenby"},     {TovakApp::Rastle, "Rastle"},     {TovakApp::Sorvik, "Sorvik"},
    {TovakApp::Tamberly, "Tamberly"}, {TovakApp::Ulvane, "Ulvane"},     {TovakApp::Varrick, "Varrick"},
    {TovakApp::Wendle, "Wendle"},     {TovakApp::Yorvel, "Yorvel"},     {TovakApp::Zanthe, "Zanthe"},
    {TovakApp::Abrell, "Abrell"},     {TovakApp::Brivet, "Brivet"},     {TovakApp::Caddow, "Caddow"},
    {TovakApp::Drellin, "Drellin"},   {TovakApp::Elmsby, "Elmsby"},     {TovakApp::Fyndel, "Fyndel"},
}};

// Independent of the locale; bytes outside A to Z pass unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal takes no end for b and would read past a shorter
// one.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

// Built from the table on the first call; the static keeps the returned reference valid.
const std::array<TovakApp, 27>& AllTovakApps() {
  static const std::array<TovakApp, 27> apps = [] {
    std::array<TovakApp, 27> all{};
    for (size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].first;
    return all;
  }();
  return apps;
}

// A number in a gap of the enum, such as 24, matches no entry and comes back as "24".
std::string ToString(TovakApp app) {
  for (const auto& [member, name] : kNames)
    if (member == app) return std::string(name);
  return std::to_string(static_cast<int32_t>(app));
}

std::optional<TovakApp> ParseTovakApp(std::string_view name) {
  for (const auto& [member, memberName] : kNames)
    if (EqualsIgnoringCase(name, memberName)) return member;
  return std::nullopt;
}

std::string TovakAppChoices() {
  std::string choices;
  for (const auto& [member, name] : kNames) {
    if (!choices.empty()) choices += ", ";
    choices += name;
  }
  return choices;
}

}  // namespace tovak::game
