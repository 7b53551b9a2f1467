#pragma once
// The CRM service's configuration records of a build: Config (project id, developer token, content
// catalogue address and a reference to the content data version) and EnvironmentConfigData. They are
// settings read with the build's other settings (CrmSettings); no token is built into the code.
//
// ContentDataVersion resolves its "Namespace.Class.Property" reference through ContentDataVersionRegistry,
// a fixed table of the names the game's code registers: a text read from data can only name a value
// that code put there, never reach any other part of the program.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

class ContentDataVersionRegistry {
 public:
  enum class MemberKind { Property, Field };
  // The member's current value as text, or none.
  using Getter = std::function<std::optional<std::string>()>;

  ContentDataVersionRegistry() = delete;

  // className is the full name ("Namespace.Class"). Registering a name again replaces it. Start-up,
  // main thread.
  static void Register(std::string className, std::string memberName, MemberKind kind, Getter getter);
  // "Namespace.Class.Member": the registered property of that name, else the field of that name.
  //   std::invalid_argument "Invalid format: <text> Should be like Namespace.Class.Property" without a ".";
  //   std::out_of_range "Type '<class>' not found" for a class with nothing registered;
  //   std::out_of_range "Member '<member>' not found on type '<class>'" for an unknown member.
  static std::optional<std::string> Resolve(std::string_view reference);
  static void ClearForTests();
};

class Config {
 public:
  Config() = default;
  // The content address and the version reference stay empty.
  Config(std::string projectId, std::string developerToken)
      : projectId(std::move(projectId)), developerToken(std::move(developerToken)) {}

  const std::string& ProjectId() const { return projectId; }
  const std::string& DeveloperToken() const { return developerToken; }
  const std::string& ContentUrl() const { return contentUrl; }
  // The referenced value (ContentDataVersionRegistry::Resolve, with its failures).
  std::optional<std::string> ContentDataVersion() const { return ContentDataVersionRegistry::Resolve(contentDataVersion); }

  std::string projectId;
  std::string developerToken;
  std::string contentUrl;
  std::string contentDataVersion;

  static auto JsonFields() {
    return std::tuple{JsonField("projectId", &Config::projectId), JsonField("developerToken", &Config::developerToken),
                      JsonField("contentUrl", &Config::contentUrl),
                      JsonField("contentDataVersion", &Config::contentDataVersion)};
  }
};

enum class ENVIRONMENT : int32_t { QA = 0, PRODUCTION = 1 };

class EnvironmentConfigData {
 public:
  ENVIRONMENT Environment() const { return environment; }
  const Config& CrmConfig() const { return config; }

  ENVIRONMENT environment = ENVIRONMENT::QA;
  Config config;

  static auto JsonFields() {
    return std::tuple{JsonField("environment", &EnvironmentConfigData::environment),
                      JsonField("config", &EnvironmentConfigData::config)};
  }
};

}  // namespace tovak::game
