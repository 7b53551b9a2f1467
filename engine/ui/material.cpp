/*
 * Keeps the process-wide table that turns property names into ids, and the material accessors that
 * need more than a plain lookup. Texture scale and offset share one vector property, so each
 * setter reads it, changes its half and writes it back.
 */
#include "engine/ui/material.h"

#include <mutex>
#include <vector>

namespace tovak::engine {
namespace {

// An id is the index of its name in names; ids maps the other way, so both must grow together.
struct PropertyNames {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames names;
  return names;
}

}  // namespace

int MaterialProperty::Id(std::string_view name) {
  PropertyNames& n = Names();
  // Held over lookup and insertion, so that two names cannot get the same id.
  std::lock_guard lock(n.mutex);
  auto it = n.ids.find(std::string(name));
  if (it != n.ids.end()) return it->second;
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

const std::string& MaterialProperty::Name(int id) {
  static const std::string none;
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<size_t>(id)] : none;
}

Color Material::GetColor(int id) const {
  auto it = values_.find(id);
  if (it == values_.end()) return Color::clear();
  // Null when the id holds another type, such as a float.
  const Color* c = std::get_if<Color>(&it->second);
  return c ? *c : Color::clear();
}

Vector4 Material::TextureScaleOffset() const {
  const int id = MaterialProperty::Id(kTextureScaleOffsetProperty);
  // GetVector's zero default would mean a scale of 0.
  return HasProperty(id) ? GetVector(id) : Vector4{1, 1, 0, 0};
}

Vector2 Material::mainTextureOffset() const {
  const Vector4 so = TextureScaleOffset();
  return {so.z, so.w};
}

void Material::SetMainTextureOffset(Vector2 offset) {
  // On a new material, offset (0.5, 0) stores (1, 1, 0.5, 0).
  Vector4 so = TextureScaleOffset();
  so.z = offset.x;
  so.w = offset.y;
  SetVector(kTextureScaleOffsetProperty, so);
}

Vector2 Material::mainTextureScale() const {
  const Vector4 so = TextureScaleOffset();
  return {so.x, so.y};
}

void Material::SetMainTextureScale(Vector2 scale) {
  Vector4 so = TextureScaleOffset();
  so.x = scale.x;
  so.y = scale.y;
  SetVector(kTextureScaleOffsetProperty, so);
}

}  // namespace tovak::engine
