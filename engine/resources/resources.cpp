/*
 * Turns a resource name into the contents of a file or a registered prefab. A file load checks the
 * name, searches the root for the first regular file among four endings and reads it whole;
 * LoadJson adds a parse on top of LoadText. Prefabs are looked up in a map instead. Both use one
 * process-wide state: its mutex guards the map and the growing list of roots, while the current
 * root is read through an atomic pointer without the lock.
 */
#include "engine/resources/resources.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <list>
#include <mutex>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/resources/resource_path.h"
#include "engine/core/type_name.h"

#ifndef TOVAK_ASSETS_DIR
#define TOVAK_ASSETS_DIR "assets"
#endif

namespace tovak::engine {
namespace {

namespace fs = std::filesystem;

using Extensions = std::array<std::string_view, 4>;
constexpr Extensions kTextOrder{".json", ".txt", ".bytes", ""};
constexpr Extensions kBytesOrder{".bytes", ".json", ".txt", ""};

fs::path DefaultRoot() {
  // An empty variable counts as unset and falls back to the compiled-in folder.
  const char* fromEnvironment = std::getenv("TOVAK_ASSETS_DIR");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return TOVAK_ASSETS_DIR;
}

struct State {
  // Members are built in declaration order, so roots must stay above root: its first element is
  // added here and its address taken.
  State() : root(&roots.emplace_back(DefaultRoot())) {}

  std::mutex mutex;
  // NOTE: roots only grow, so the reference Root() hands out survives a SetRoot on another thread.
  std::list<fs::path> roots;
  std::atomic<const fs::path*> root;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, std::shared_ptr<const detail::PrefabDefinition>, std::less<>> prefabs;
};

State& TheState() {
  // Built on first use, and C++ makes that initialisation thread-safe, so the environment is read
  // once.
  static State state;
  return state;
}

bool CheckPath(std::string_view path) {
  if (IsSafeResourcePath(path)) return true;
  Debug::LogError("Resource path refused: " + std::string(path));
  return false;
}

// The first regular file of the lookup order, or nothing. The path must have passed CheckPath.
std::optional<fs::path> FindFile(std::string_view path, const Extensions& order) {
  // Fetched once, so all candidates are tried under the same root even if SetRoot runs meanwhile.
  const fs::path& root = Resources::Root();
  for (std::string_view extension : order) {
    // The ending is appended, not swapped: "Raw.dat" is tried as "Raw.dat.json", "Raw.dat.txt" and
    // "Raw.dat.bytes" before the bare name.
    fs::path candidate = root / (std::string(path) + std::string(extension));
    // With an error_code, a candidate that cannot be examined counts as no match instead of
    // throwing.
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> Locate(std::string_view path, const Extensions& order) {
  if (!CheckPath(path)) return std::nullopt;
  std::optional<fs::path> file = FindFile(path, order);
  if (!file) Debug::LogWarning("Resource not found: " + std::string(path));
  return file;
}

template <class Container>
std::optional<Container> ReadFile(const fs::path& file, std::string_view path) {
  // Opened at the end so that tellg gives the size; -1 stands for a failed open or a failed tellg.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  Container data;
  if (size >= 0) {
    data.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), size);
  }
  // A short read sets the stream's fail bit, so a file that shrank after it was measured gives an
  // error, not zero-padded data.
  if (size < 0 || !in) {
    Debug::LogError("Resource could not be read: " + std::string(path));
    return std::nullopt;
  }
  return data;
}


}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  // The path is in the list before its address is published. The release pairs with the acquire in
  // Root(), so a reader sees a finished path.
  state.root.store(&state.roots.emplace_back(std::move(root)), std::memory_order_release);
}

const std::filesystem::path& Resources::Root() { return *TheState().root.load(std::memory_order_acquire); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
  std::optional<fs::path> file = Locate(path, kTextOrder);
  if (!file) return std::nullopt;
  return ReadFile<std::string>(*file, path);
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
  std::optional<fs::path> file = Locate(path, kBytesOrder);
  if (!file) return std::nullopt;
  return ReadFile<std::vector<uint8_t>>(*file, path);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  // NOTE: nlohmann's lexer reads a NUL byte as the end of the input and would accept "123\0junk". A NUL
  // is never valid in JSON text, so it is refused here.
  if (const size_t nul = text->find('\0'); nul != std::string::npos) {
    Debug::LogError("Resource is not valid JSON: " + std::string(path) + " (NUL byte at offset " + std::to_string(nul) +
                    ")");
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError("Resource is not valid JSON: " + std::string(path) + " (" + e.what() + ")");
    return std::nullopt;
  }
}

bool Resources::Exists(std::string_view path) {
  if (!CheckPath(path)) return false;
  {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    if (state.prefabs.find(path) != state.prefabs.end()) return true;
  }
  // The lock is already released, so disk access does not hold up users of the map. Both orders
  // hold the same four endings, so either would give the same answer.
  return FindFile(path, kTextOrder).has_value();
}

void Resources::RegisterDefinition(std::string path, std::shared_ptr<const detail::PrefabDefinition> definition) {
  if (!CheckPath(path)) return;
  if (!definition) {
    Debug::LogError("Cannot register an empty prefab at " + path);
    return;
  }
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.prefabs.insert_or_assign(std::move(path), std::move(definition));
}

std::shared_ptr<const detail::PrefabDefinition> Resources::FindDefinition(std::string_view path) {
  if (!CheckPath(path)) return nullptr;
  {
    State& state = TheState();
    std::lock_guard lock(state.mutex);
    auto it = state.prefabs.find(path);
    // The shared_ptr is copied under the lock, so the caller's definition outlives a later
    // replacement or UnregisterAllPrefabs.
    if (it != state.prefabs.end()) return it->second;
  }
  Debug::LogWarning("Resource not found: " + std::string(path));
  return nullptr;
}

void Resources::LogPrefabTypeMismatch(std::string_view path, const std::type_info& built,
                                      const std::type_info& wanted) {
  Debug::LogError("Resource " + std::string(path) + " is a prefab of " + FullTypeName(built) + ", not of " + FullTypeName(wanted));
}

void Resources::UnregisterAllPrefabs() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.prefabs.clear();
}

}  // namespace tovak::engine
