/*
 * Turns engine state (the scene hierarchy, screen facts, renderers, animators) and plain values
 * into small results, keeping no state of its own between calls. The colour functions rest on the
 * helpers at the top: hex text goes through HexDigit and ChannelByte, gradients through Lerp, and
 * GenerateGradientPoints samples GenerateGradientPoint once per colour. A missing size, density,
 * texture or controller leads to an early return, while malformed hex text throws.
 */
#include "game/foundation/runtime/engine_utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/render/clipboard.h"
#include "engine/ui/renderer.h"
#include "game/foundation/text/date_utils.h"

namespace tovak::game {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Gives 0 to 15, or -1 so that the caller can tell a bad character from the digit 0; 'b' gives 1 +
// 10 = 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamping comes first, so the result fits two hex digits. std::nearbyint follows the current
// rounding mode, by default half to even: 0.5 * 255 = 127.5 gives 128.
unsigned ChannelByte(float channel) {
  return static_cast<unsigned>(std::nearbyint(engine::Mathf::Clamp01(channel) * 255.0f));
}

// The weight f is not limited here; GenerateGradientPoint clamps it before the call.
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float f) {
  return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b), a.a + f * (b.a - a.a)};
}

}  // namespace

std::string EngineUtils::GetObjectPathInScene(const engine::Transform* transform, int32_t maxDeep,
                                              const std::function<std::string(const engine::Transform*)>& detailsFunc) {
  std::string path;
  int32_t deep = 0;
  for (const engine::Transform* current = transform; current && deep < maxDeep; current = current->parent(), ++deep) {
    std::string level = "/" + current->gameObject()->name();
    if (detailsFunc) level += detailsFunc(current);
    // The walk goes from child to parent, so each level is put in front: "/Button" becomes
    // "/Menu/Button".
    path.insert(0, level);
  }
  const size_t start = path.find_first_not_of('/');
  return start == std::string::npos ? std::string() : path.substr(start);
}

bool EngineUtils::IsTablet() {
  const float dpi = engine::Screen::dpi();
  // Written as a negation so that a NaN density is turned away along with zero and negative ones.
  if (!(dpi > 0)) return false;
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  return std::sqrt(width * width + height * height) / dpi >= 7.0f;
}

bool EngineUtils::IsEmulator() {
  const std::string model = ToLowerAscii(engine::SystemInfo::deviceModel());
  const std::string& name = engine::SystemInfo::deviceName();
  const bool emulatorModel = model.find("sdk") != std::string::npos || model.find("emulator") != std::string::npos;
  // Only the model was lowered; the name is compared exactly, so "<Unknown>" does not match.
  return emulatorModel && (name == "unknown" || name == "<unknown>");
}

std::string EngineUtils::ColorToHex(const engine::Color& color) {
  // Eight hex digits and the terminating null.
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", ChannelByte(color.r), ChannelByte(color.g), ChannelByte(color.b),
                ChannelByte(color.a));
  return text;
}

engine::Color EngineUtils::HexToColor(std::string_view hex) {
  float channels[3];
  for (size_t i = 0; i < 3; ++i) {
    // Pair i needs the characters 2i and 2i + 1. A text too short for them yields -1 and ends in
    // the same exception as a wrong character.
    const int high = hex.size() > 2 * i + 1 ? HexDigit(hex[2 * i]) : -1;
    const int low = hex.size() > 2 * i + 1 ? HexDigit(hex[2 * i + 1]) : -1;
    if (high < 0 || low < 0) throw std::invalid_argument("Not a hex colour: '" + std::string(hex) + "'");
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], 1.0f};
}

std::vector<engine::Color> EngineUtils::GenerateGradientPoints(const std::vector<engine::Color>& points, int32_t step) {
  std::vector<engine::Color> colors;
  if (step < 1) return colors;
  // The check above must come first: a negative step cast to size_t would ask for a huge
  // reservation.
  colors.reserve(static_cast<size_t>(step));
  // NOTE: one step would divide 0 by 0; it takes the gradient's start.
  const float last = static_cast<float>(std::max(step - 1, 1));
  for (int32_t i = 0; i < step; ++i) colors.push_back(GenerateGradientPoint(points, static_cast<float>(i) / last));
  return colors;
}

engine::Color EngineUtils::GenerateGradientPoint(const std::vector<engine::Color>& points, float time) {
  if (points.size() < 2) {
    engine::Debug::LogError("At least two points are required");
    return engine::Color::white();
  }
  const int32_t lastIndex = static_cast<int32_t>(points.size()) - 1;
  // Scales time to segments: with three points, 0.75 becomes 1.5, halfway from point 1 to point 2.
  // NaN is replaced here because converting it to an integer below would be undefined.
  const float t = (std::isnan(time) ? 0.0f : engine::Mathf::Clamp01(time)) * static_cast<float>(lastIndex);
  const int32_t i = static_cast<int32_t>(std::floor(t));
  const engine::Color& a = points[static_cast<size_t>(std::clamp(i, 0, lastIndex))];
  // At the very end i is already the last index, so the clamp makes both ends the same point
  // instead of reading past the vector.
  const engine::Color& b = points[static_cast<size_t>(std::clamp(i + 1, 0, lastIndex))];
  return Lerp(a, b, engine::Mathf::Clamp01(t - static_cast<float>(i)));
}

std::string EngineUtils::CreateUniqueId() {
  std::string guid = engine::Random::NewGuid();
  std::erase(guid, '-');
  return std::to_string(DateUtils::CurrentUTCTimeToMillisecond()) + "_" + guid;
}

engine::Vector2 EngineUtils::GetCanvasWidthHeightAfterScale(engine::Vector2 refResolution) {
  const float screenWidth = static_cast<float>(engine::Screen::width());
  const float screenHeight = static_cast<float>(engine::Screen::height());
  if (!(screenWidth > 0 && screenHeight > 0 && refResolution.x > 0 && refResolution.y > 0)) return refResolution;
  const float screenAspect = screenWidth / screenHeight;
  const float refAspect = refResolution.x / refResolution.y;
  // The factor is at least 1 in both branches, so neither side shrinks: 1080 x 1920 on a 1080 x
  // 2400 screen gives 1920 * 0.5625 / 0.45 = 2400 for the height.
  if (refAspect >= screenAspect) return {refResolution.x, refResolution.y * refAspect / screenAspect};
  return {refResolution.x * screenAspect / refAspect, refResolution.y};
}

engine::Bounds EngineUtils::CalculateCombinedBound(const engine::GameObject& parent) {
  engine::Bounds combined;
  for (const engine::Renderer* r : parent.GetComponentsInChildren<engine::Renderer>(false)) combined.Encapsulate(r->bounds());
  return combined;
}

void EngineUtils::CopyToClipboard(std::string_view text) { engine::Clipboard::SetText(text); }

engine::SpritePtr EngineUtils::GetSprite(engine::TexturePtr texture) {
  if (!texture) return nullptr;
  // The size is read before the texture is moved into the sprite, since the pointer is empty
  // afterwards.
  const engine::Rect whole{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
  return engine::Sprite::Create(std::move(texture), whole, {0.5f, 0.5f});
}

void EngineUtils::OverrideAnimation(engine::Animator* animator, engine::AnimationClipPtr clip) {
  if (!animator || !animator->runtimeAnimatorController()) return;
  // The current controller is wrapped, not changed. The loop lists the clips of the wrapped
  // controller, because those originals are the keys SetOverride replaces.
  auto overrides = std::make_shared<engine::AnimatorOverrideController>(animator->runtimeAnimatorController());
  for (const engine::AnimationClipPtr& original : overrides->runtimeAnimatorController()->animationClips())
    overrides->SetOverride(original, clip);
  animator->SetRuntimeAnimatorController(std::move(overrides));
}

}  // namespace tovak::game
