#pragma once
// Materials: a shader name and named properties (floats, colours, vectors, textures) that the shader reads.
// A property name resolves to an id once (MaterialProperty::Id); both forms can be used. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace tovak::engine {

class MaterialProperty {
 public:
  // The same id for the same name for the whole process.
  static int Id(std::string_view name);
  // The name of an id; "" for an id never given out.
  static const std::string& Name(int id);
};

class Material {
 public:
  // The shader a material has unless given one: the mesh in its vertex colours over the texture.
  static constexpr std::string_view kPlainShader = "ui.plain";
  // The texture drawn under the mesh, and its scale (x, y) and offset (z, w) as one vector.
  static constexpr std::string_view kTextureProperty = "texture";
  static constexpr std::string_view kTextureScaleOffsetProperty = "textureScaleOffset";

  explicit Material(std::string shaderName = std::string(kPlainShader)) : shader_name_(std::move(shaderName)) {}

  const std::string& shaderName() const { return shader_name_; }
  std::string name;

  void SetFloat(int id, float value) { values_[id] = value; }
  void SetFloat(std::string_view name, float value) { SetFloat(MaterialProperty::Id(name), value); }
  void SetColor(int id, Color value) { values_[id] = value; }
  void SetColor(std::string_view name, Color value) { SetColor(MaterialProperty::Id(name), value); }
  void SetVector(int id, Vector4 value) { values_[id] = value; }
  void SetVector(std::string_view name, Vector4 value) { SetVector(MaterialProperty::Id(name), value); }
  void SetTexture(int id, TexturePtr value) { values_[id] = std::move(value); }
  void SetTexture(std::string_view name, TexturePtr value) { SetTexture(MaterialProperty::Id(name), std::move(value)); }

  // The value set, or zero (0, a clear colour, a zero vector, null) when none of that type was set.
  float GetFloat(int id) const { return Get<float>(id); }
  float GetFloat(std::string_view name) const { return GetFloat(MaterialProperty::Id(name)); }
  Color GetColor(int id) const;
  Color GetColor(std::string_view name) const { return GetColor(MaterialProperty::Id(name)); }
  Vector4 GetVector(int id) const { return Get<Vector4>(id); }
  Vector4 GetVector(std::string_view name) const { return GetVector(MaterialProperty::Id(name)); }
  TexturePtr GetTexture(int id) const { return Get<TexturePtr>(id); }
  TexturePtr GetTexture(std::string_view name) const { return GetTexture(MaterialProperty::Id(name)); }
  bool HasProperty(int id) const { return values_.count(id) > 0; }
  bool HasProperty(std::string_view name) const { return HasProperty(MaterialProperty::Id(name)); }

  // The kTextureProperty texture and its offset and scale (kTextureScaleOffsetProperty; (1, 1, 0, 0) unset).
  TexturePtr mainTexture() const { return GetTexture(kTextureProperty); }
  void SetMainTexture(TexturePtr texture) { SetTexture(kTextureProperty, std::move(texture)); }
  Vector2 mainTextureOffset() const;
  void SetMainTextureOffset(Vector2 offset);
  Vector2 mainTextureScale() const;
  void SetMainTextureScale(Vector2 scale);

 private:
  using Value = std::variant<float, Color, Vector4, TexturePtr>;
  template <class T>
  T Get(int id) const {
    auto it = values_.find(id);
    if (it == values_.end()) return T{};
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : T{};
  }
  Vector4 TextureScaleOffset() const;

  std::string shader_name_;
  std::unordered_map<int, Value> values_;
};
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace tovak::engine
