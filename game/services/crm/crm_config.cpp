/*
 * Keeps the table behind the content data version: registration files a getter under class, member
 * and kind, and resolving splits a reference, finds the getter and calls it for the current value.
 */
#include "game/services/crm/crm_config.h"

#include <map>
#include <stdexcept>

namespace tovak::game {
namespace {

struct Member {
  ContentDataVersionRegistry::MemberKind kind;
  ContentDataVersionRegistry::Getter getter;
};

// Class name -> member name -> its getters (a property and a field may share a name).
using Registry = std::map<std::string, std::multimap<std::string, Member, std::less<>>, std::less<>>;

// Built on the first call, so the table exists however early a registration comes.
Registry& Entries() {
  static Registry registry;
  return registry;
}

const Member* Find(const std::multimap<std::string, Member, std::less<>>& members, std::string_view name,
                   ContentDataVersionRegistry::MemberKind kind) {
  const auto [first, last] = members.equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second.kind == kind) return &it->second;
  return nullptr;
}

}  // namespace

void ContentDataVersionRegistry::Register(std::string className, std::string memberName, MemberKind kind, Getter getter) {
  auto& members = Entries()[std::move(className)];
  // Only an entry of the same kind is replaced; a property and a field of one name stay side by
  // side.
  const auto [first, last] = members.equal_range(memberName);
  for (auto it = first; it != last; ++it) {
    if (it->second.kind == kind) {
      it->second.getter = std::move(getter);
      return;
    }
  }
  members.emplace(std::move(memberName), Member{kind, std::move(getter)});
}

std::optional<std::string> ContentDataVersionRegistry::Resolve(std::string_view reference) {
  // "Tovak.BuildInfo.DataVersion" splits at its last dot into "Tovak.BuildInfo" and "DataVersion",
  // so class names may contain dots.
  const size_t dot = reference.rfind('.');
  if (dot == std::string_view::npos)
    throw std::invalid_argument("Invalid format: " + std::string(reference) + " Should be like Namespace.Class.Property");
  const std::string_view className = reference.substr(0, dot);
  const std::string_view memberName = reference.substr(dot + 1);
  const auto type = Entries().find(className);
  if (type == Entries().end()) throw std::out_of_range("Type '" + std::string(className) + "' not found");
  // The property is tried first, so it hides a field of the same name.
  const Member* member = Find(type->second, memberName, MemberKind::Property);
  if (!member) member = Find(type->second, memberName, MemberKind::Field);
  if (!member)
    throw std::out_of_range("Member '" + std::string(memberName) + "' not found on type '" + std::string(className) + "'");
  // An empty getter counts as no value; calling it would throw std::bad_function_call.
  return member->getter ? member->getter() : std::nullopt;
}

void ContentDataVersionRegistry::ClearForTests() { Entries().clear(); }

}  // namespace tovak::game
