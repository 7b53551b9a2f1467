#pragma once
// Test helpers: the JSON fixtures under game/account/testdata/, read as the remote configuration hands a
// model over (a JSON text), and the parse the remote configuration applies to it.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game::account_test {

inline std::string ReadFixture(const std::string& name) {
  const std::string path = std::string(TOVAK_SOURCE_DIR) + "/game/account/testdata/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One member of a fixture object as its own JSON text, as the configuration stores a model under its key.
inline std::string FixtureMember(const std::string& name, const std::string& key) {
  return nlohmann::json::parse(ReadFixture(name)).at(key).dump();
}

// The model of a configuration text: `defaultVal` for an empty text or null; throws for bad text.
template <class T>
T ParseModel(const std::string& text, T defaultVal = T{}) {
  return ConvertConfigModel<T>(text, std::move(defaultVal));
}

}  // namespace tovak::game::account_test
