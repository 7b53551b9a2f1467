#include "engine/render/scene_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <numbers>
#include <span>
#include <typeinfo>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/component_roles.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/address_slots.h"
#include "engine/render/colour_bytes.h"
#include "engine/render/letterbox.h"
#include "engine/render/picture_sizes.h"
#include "engine/render/rounding.h"
#include "engine/render/same_bytes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace tovak::engine::render {
namespace {

constexpr int kCircleSegments = 32;

// See on_any_screen.h.
bool Drawable(const std::vector<SDL_Vertex>& vertices) {
  return std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return OnAnyScreen(v.position); });
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Matrix4x4::MultiplyPoint's x and y, the same sums in the same order, where the painter can inline them,
// in two steps: the point through the placement's scale, turn and skew, then the translation added last.
// A graphic that only moved keeps the first step's answers and adds its new translation: the same sums.
SDL_FPoint Turned(const Matrix4x4& t, Vector3 p) {
  return {t.m[0][0] * p.x + t.m[1][0] * p.y + t.m[2][0] * p.z, t.m[0][1] * p.x + t.m[1][1] * p.y + t.m[2][1] * p.z};
}
Vector3 Translated(const Matrix4x4& t, SDL_FPoint turned) { return {turned.x + t.m[3][0], turned.y + t.m[3][1], 0}; }
Vector3 OnScreen(const Matrix4x4& t, Vector3 p) { return Translated(t, Turned(t, p)); }

// A Mask on the graphic's own object that does not show it.
bool HiddenByOwnMask(const Graphic& graphic) {
  const GameObject& object = *graphic.gameObject();
  // The roles are known per type: only a component that is a mask is cast.
  for (size_t i = 0; i < object.componentCount(); ++i) {
    MaskBase* base = ComponentRoles::MaskOf(object.GetComponentAt(i));
    if (const auto* mask = base ? dynamic_cast<const Mask*>(base) : nullptr; mask && mask->isActiveAndEnabled())
      return !mask->showMaskGraphic;
  }
  return false;
}

// What a graphic is to the painter, found with dynamic_cast once per type.
enum class GraphicKind { Other, Text, Image, RawImage };

GraphicKind KindOf(Graphic& graphic) {
  struct Known {
    const std::type_info* type;
    GraphicKind kind;
  };
  static std::vector<Known> known;
  // Items one after another are mostly of one type: the last one asked is checked first.
  static const std::type_info* lastType = nullptr;
  static GraphicKind lastKind = GraphicKind::Other;
  const std::type_info& type = typeid(graphic);
  if (&type == lastType) return lastKind;
  lastType = &type;
  // By address first: a type's info mostly has one, and comparing two types' names is a string compare.
  for (const Known& k : known)
    if (k.type == &type) return lastKind = k.kind;
  for (const Known& k : known)
    if (*k.type == type) return lastKind = k.kind;
  const GraphicKind kind = dynamic_cast<Text*>(&graphic)       ? GraphicKind::Text
                           : dynamic_cast<Image*>(&graphic)    ? GraphicKind::Image
                           : dynamic_cast<RawImage*>(&graphic) ? GraphicKind::RawImage
                                                               : GraphicKind::Other;
  known.push_back({&type, kind});
  return lastKind = kind;
}

const Collider2D* EnabledCollider(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i)
    if (const auto* collider = dynamic_cast<const Collider2D*>(object.GetComponentAt(i));
        collider && collider->isActiveAndEnabled())
      return collider;
  return nullptr;
}

}  // namespace

SDL_Color ScenePainter::LastColour::Convert(Color c, Color t, float a) {
  if (!(c == colour && t == tint && a == alpha)) {
    colour = c;
    tint = t;
    alpha = a;
    converted = ToSdl(c, t, a);
  }
  return converted;
}

ScenePainter::ScenePainter(SDL_Renderer* renderer)
    : renderer_(renderer), sprites_(renderer), uploads_(renderer), text_(renderer) {}

void ScenePainter::List(Color background) {
  rasterises_ = false;
  struct Restore {
    bool& flag;
    ~Restore() { flag = true; }
  } restore{rasterises_};
  Draw(background);
}

void ScenePainter::Draw(Color background) {
  primitives_ = 0;
  again_ = {};
  if (recorded_) recorded_->clear();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const int screenWidth = Screen::width(), screenHeight = Screen::height();
  // NOTE: an output of another shape than the screen (a landscape or short window) shows the whole screen
  // between bars, never a cropped or stretched one.
  const Letterbox box = Letterbox::Fit(static_cast<float>(width), static_cast<float>(height),
                                       static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  const View was = view_;
  view_.sx = box.scale;
  view_.sy = box.scale;
  view_.left = box.left;
  view_.top = box.top;
  view_.height = static_cast<float>(screenHeight) * box.scale;
  if (!SameBytes(was, view_)) ++view_mark_;

  SDL_RenderSetClipRect(renderer_, nullptr);
  clipping_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars
  if (rasterises_) SDL_RenderClear(renderer_);
  const SDL_Color clear = ToSdl(background, Color::white(), 1);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  const SDL_FRect screenArea{box.left, box.top, static_cast<float>(screenWidth) * box.scale, view_.height};
  if (rasterises_) SDL_RenderFillRectF(renderer_, &screenArea);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  GatherDrawOffsets();
  DrawWorld();
  DrawCanvases();
  if (clipping_) SDL_RenderSetClipRect(renderer_, nullptr);
  clipping_ = false;
  // The bars again over whatever reached past the screen's edges.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float right = screenArea.x + screenArea.w, bottom = screenArea.y + screenArea.h;
  const SDL_FRect bars[] = {{0, 0, screenArea.x, h}, {right, 0, w - right, h}, {0, 0, w, screenArea.y}, {0, bottom, w, h - bottom}};
  for (const SDL_FRect& bar : bars)
    if (bar.w > 0.5f && bar.h > 0.5f && rasterises_) SDL_RenderFillRectF(renderer_, &bar);
  text_.EndFrame();
  sprites_.EndFrame();
  uploads_.EndFrame();
}

// ---- pictures ----

Vector2 ScenePainter::WholePicture(const UIMesh& mesh, UvMap uv) {
  if (mesh.vertices.empty()) return {};
  float x0 = mesh.vertices[0].position.x, x1 = x0, y0 = mesh.vertices[0].position.y, y1 = y0;
  float u0 = (mesh.vertices[0].uv0.x - uv.u0) * uv.ku, u1 = u0, v0 = (mesh.vertices[0].uv0.y - uv.v0) * uv.kv, v1 = v0;
  for (const UIVertex& v : mesh.vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
    const float u = (v.uv0.x - uv.u0) * uv.ku, t = (v.uv0.y - uv.v0) * uv.kv;
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, t);
    v1 = std::max(v1, t);
  }
  // A mesh that spans no part of its picture on an axis (a line) shows it at its own extent there.
  constexpr float kNoSpan = 1e-6f;
  return {u1 - u0 > kNoSpan ? (x1 - x0) / (u1 - u0) : x1 - x0, v1 - v0 > kNoSpan ? (y1 - y0) / (v1 - v0) : y1 - y0};
}

SDL_Texture* ScenePainter::Picture(const std::string& name, Vector2 units, const Matrix4x4& toWorld, KeptPicture* kept) {
  if (name.empty() || !(units.x > 0) || !(units.y > 0)) return nullptr;
  if (kept && kept->name == &name && sprites_.StillMissing(kept->found, name)) return nullptr;
  // Compared as bytes: a value that is not a number only misses.
  const bool asked = kept && kept->name == &name && SameBytes(kept->units, units);
  if (asked && SameBytes(kept->view, view_) && SameBytesOf<sizeof kept->linear[0]>(kept->linear[0], toWorld.m[0]) &&
      SameBytesOf<sizeof kept->linear[1]>(kept->linear[1], toWorld.m[1]) &&
      SameBytesOf<sizeof kept->linear[2]>(kept->linear[2], toWorld.m[2]))
    if (SDL_Texture* again = PictureAgain(kept->found, name)) return again;
  // MultiplyVector's x and y, inline.
  const SDL_FPoint across = Turned(toWorld, {1, 0, 0}), up = Turned(toWorld, {0, 1, 0});
  const float wide = units.x * std::hypot(across.x * view_.sx, across.y * view_.sy);
  const float high = units.y * std::hypot(up.x * view_.sx, up.y * view_.sy);
  if (kept) {
    kept->name = &name;
    kept->units = units;
    kept->view = view_;
    for (int row = 0; row < 3; ++row) std::memcpy(kept->linear[row], toWorld.m[row], sizeof kept->linear[row]);
  }
  if (!(wide < kFarBeyondAnyScreen && high < kFarBeyondAnyScreen)) {
    if (kept) kept->found = {};
    return nullptr;
  }
  // A turning item keeps its size on the output: the answer for the same size stands.
  if (asked && SameBytes(kept->wide, wide) && SameBytes(kept->high, high))
    if (SDL_Texture* again = PictureAgain(kept->found, name)) return again;
  if (kept) {
    kept->wide = wide;
    kept->high = high;
  }
  again_ = {};  // a look-up may make or drop sizes
  return sprites_.Find(name, wide, high, units.x, units.y, kept ? &kept->found : nullptr);
}

// ---- the world ----

void ScenePainter::DrawWorld() {
  world_.clear();
  if (!Engine::Current()) return;
  for (const SpriteRenderer* r : SpriteRenderer::Enabled())
    if (r->isActiveAndEnabled()) world_.push_back(r);
  // Creation order breaks ties.
  std::sort(world_.begin(), world_.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
    if (a->sortingLayerID != b->sortingLayerID) return a->sortingLayerID < b->sortingLayerID;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationIndex() < b->creationIndex();
  });
  for (const SpriteRenderer* r : world_) DrawSpriteRenderer(*r);
}

void ScenePainter::DrawSpriteRenderer(const SpriteRenderer& renderer) {
  Matrix4x4 toWorld = renderer.transform()->localToWorldMatrix();
  if (const Vector2* offset = DrawOffsetOf(*renderer.gameObject())) {
    toWorld.m[3][0] += offset->x;
    toWorld.m[3][1] += offset->y;
  }
  const SDL_Color color = ToSdl(renderer.color, Color::white(), 1);
  const Sprite* sprite = renderer.sprite.get();
  const Bounds local = renderer.localBounds();
  const Vector2 lo{local.min().x, local.min().y}, hi{local.max().x, local.max().y};
  const Vector2 box[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};

  SDL_Texture* texture = nullptr;
  Rect uv{0, 0, 1, 1};
  if (sprite && sprite->texture) {
    const Vector4 f = sprite->TextureRectFractions();
    const Vector2 whole{f.z != 0 ? (hi.x - lo.x) / f.z : 0, f.w != 0 ? (hi.y - lo.y) / f.w : 0};
    if ((texture = Picture(sprite->texture->name, whole, toWorld))) uv = {f.x, f.y, f.z, f.w};
  }
  if (!texture && sprite) texture = Picture(sprite->name, hi - lo, toWorld);
  if (!texture && sprite) SpriteTextures::ReportMissing(sprite->name);
  if (texture) {
    if (renderer.flipX) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
    if (renderer.flipY) uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
    DrawQuad(toWorld, box, color, texture, uv);
    return;
  }

  if (const Collider2D* collider = EnabledCollider(*renderer.gameObject())) {
    const Vector2 offset = collider->offset();
    if (const auto* circle = dynamic_cast<const CircleCollider2D*>(collider)) {
      DrawDisc(toWorld, offset, circle->radius(), color);
      return;
    }
    if (const auto* boxCollider = dynamic_cast<const BoxCollider2D*>(collider)) {
      const Vector2 half = boxCollider->size() * 0.5f;
      const Vector2 shape[4] = {{offset.x - half.x, offset.y - half.y}, {offset.x + half.x, offset.y - half.y},
                                {offset.x + half.x, offset.y + half.y}, {offset.x - half.x, offset.y + half.y}};
      DrawQuad(toWorld, shape, color, nullptr);
      return;
    }
  }
  if (sprite) DrawQuad(toWorld, box, color, nullptr);
}

// A disc with an edge one output pixel wide that fades out, so its rim is smooth.
void ScenePainter::DrawDisc(const Matrix4x4& toWorld, Vector2 centre, float radius, SDL_Color color) {
  vertices_.clear();
  indices_.clear();
  const Vector3 across = toWorld.MultiplyVector({1, 0, 0});
  const float pixelsPerUnit = std::hypot(across.x * view_.sx, across.y * view_.sy);
  const float half = pixelsPerUnit > 0 ? 0.5f / pixelsPerUnit : 0;
  const SDL_Color clear{color.r, color.g, color.b, 0};
  vertices_.push_back({view_(toWorld.MultiplyPoint({centre.x, centre.y, 0})), color, {0, 0}});
  for (int i = 0; i < kCircleSegments; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
    const float c = std::cos(a), s = std::sin(a);
    const float inner = std::max(0.0f, radius - half), outer = radius + half;
    vertices_.push_back({view_(toWorld.MultiplyPoint({centre.x + inner * c, centre.y + inner * s, 0})), color, {0, 0}});
    vertices_.push_back({view_(toWorld.MultiplyPoint({centre.x + outer * c, centre.y + outer * s, 0})), clear, {0, 0}});
    const int in = 1 + 2 * i, out = in + 1, nextIn = 1 + 2 * ((i + 1) % kCircleSegments), nextOut = nextIn + 1;
    indices_.insert(indices_.end(), {0, in, nextIn, in, out, nextOut, in, nextOut, nextIn});
  }
  Submit(nullptr);
}

// ---- the canvases ----

bool ScenePainter::ClipTo(const DrawItem& item) {
  if (!item.clipped) {
    if (clipping_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipping_ = false;
    return true;
  }
  const Rect& r = item.clipRect;
  // Clamped before the casts: a clip rect far off the screen (or not finite) must not overflow an int.
  auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -kFarBeyondAnyScreen, kFarBeyondAnyScreen)); };
  const float left = std::floor(view_.left + r.xMin() * view_.sx), right = std::ceil(view_.left + r.xMax() * view_.sx);
  const float top = std::floor(view_.top + view_.height - r.yMax() * view_.sy);
  const float bottom = std::ceil(view_.top + view_.height - r.yMin() * view_.sy);
  if (!(right > left && bottom > top)) return false;
  const int x0 = pixel(left), x1 = pixel(right), y0 = pixel(top), y1 = pixel(bottom);
  if (x1 <= x0 || y1 <= y0) return false;
  const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
  if (!clipping_ || clip.x != clip_.x || clip.y != clip_.y || clip.w != clip_.w || clip.h != clip_.h) {
    SDL_RenderSetClipRect(renderer_, &clip);
    clip_ = clip;
    clipping_ = true;
  }
  return true;
}

void ScenePainter::GatherDrawOffsets() {
  offsets_.clear();
  offset_roots_.clear();
  canvas_asked_ = nullptr;
  ++offsets_frame_;
  const PhysicsWorld2D* world = PhysicsWorld2D::KeepsDrawnMotion() ? PhysicsWorld2D::Existing() : nullptr;
  const Engine* engine = Engine::Current();
  if (!world || !engine) return;
  world->CollectDrawOffsets(engine->FixedStepFraction(), offsets_);
  for (const DrawOffset& o : offsets_) {
    const GameObject* root = RootOf(o.object);
    if (std::find(offset_roots_.begin(), offset_roots_.end(), root) == offset_roots_.end()) offset_roots_.push_back(root);
  }
  moved_by_.Build(offsets_);
}

const GameObject* ScenePainter::RootOf(const GameObject* object) {
  while (object && object->parent()) object = object->parent();
  return object;
}

void ScenePainter::AskUnderMovingBody(const Canvas* canvas) {
  canvas_asked_ = canvas;
  const GameObject* root = RootOf(canvas->gameObject());
  canvas_answer_ = std::find(offset_roots_.begin(), offset_roots_.end(), root) != offset_roots_.end();
}

const Vector2* ScenePainter::DrawOffsetOf(const GameObject& object) const {
  if (offsets_.empty()) return nullptr;
  return moved_by_.Of(&object);
}

void ScenePainter::DrawCanvases() {
  CanvasSystem& canvases = CanvasSystem::Current();
  const std::span<const DrawItem> order = after_frame_end_ ? canvases.DrawOrderAfterFrameEnd() : canvases.DrawOrder();
  for (size_t position = 0; position < order.size(); ++position) {
    const DrawItem& listed = order[position];
    // A graphic on a moving body, or under one, is drawn where that body glides between its steps. Its
    // canvas is at or above it: a canvas whose hierarchy holds no moving body has nothing below it moved.
    const Vector2* offset = UnderMovingBody(listed.canvas) ? DrawOffsetOf(*listed.graphic->gameObject()) : nullptr;
    if (offset) {
      moved_ = listed;
      moved_.localToWorld.m[3][0] += offset->x;
      moved_.localToWorld.m[3][1] += offset->y;
    }
    const DrawItem& item = offset ? moved_ : listed;
    Graphic& graphic = *item.graphic;
    const CanvasRenderer& cr = graphic.canvasRenderer();
    // An enabled mask on the graphic's own object clips it to its rect: an item that is not clipped has none.
    if (cr.cull || !(item.alpha > 0) || (item.clipped && HiddenByOwnMask(graphic))) continue;
    // Most items are not clipped and follow another that was not.
    if ((item.clipped || clipping_) && !ClipTo(item)) continue;
    const GraphicKind kind = KindOf(graphic);
    if (kind == GraphicKind::Text && text_.IsAvailable()) {
      DrawText(static_cast<Text&>(graphic), item, cr.color, SlotOf(graphic, graphic.meshFill(), position));
      continue;
    }
    SDL_Texture* texture = nullptr;
    UvMap uv;
    const UIMesh& mesh = graphic.mesh();
    const size_t at = SlotOf(graphic, graphic.meshFill(), position);
    if (kind == GraphicKind::Image) {
      const auto* image = static_cast<const Image*>(&graphic);
      const Sprite* sprite = image->activeSprite().get();
      // Shown as last time (a pooled chip taken again, or simply a frame later): its picture stands, and
      // its vertices too unless it moved, was recoloured or faded.
      InputChange change = kOtherwise;
      bool compared = false;  // `change` holds the inputs' change against the identity map
      if (SDL_Texture* again = ShownAgain(at, sprite, item, cr.color, change, compared)) {
        if (change != kUnchanged)
          PlaceAgain(mesh, at, change, item.localToWorld, cr.color, item.alpha, UvMap{});
        SubmitMesh(mesh, at, again);
        continue;
      }
      MeshKeys& keys = mesh_keys_[at];
      if (sprite && sprite->texture)
        texture = Picture(sprite->texture->name, WholePictureOf(keys, mesh, uv), item.localToWorld, &keys.picture);
      const bool byTexture = texture != nullptr;
      if (!texture && sprite) {
        // The picture is the sprite alone: its part of the texture becomes the whole picture. Without a
        // texture that part is the unit rect, and the map the identity.
        UvMap own;
        if (sprite->texture) {
          const Vector4 f = sprite->TextureRectFractions();
          if (f.z != 0 && f.w != 0) own = {f.x, f.y, 1 / f.z, 1 / f.w};
        }
        if ((texture = Picture(sprite->name, WholePictureOf(keys, mesh, own), item.localToWorld, &keys.spritePicture)))
          uv = own;
        else SpriteTextures::ReportMissing(sprite->name);
      }
      DrawMesh(mesh, at, item.localToWorld, cr.color, item.alpha, texture, uv,
               compared && IsIdentity(uv) ? &change : nullptr);
      NoteShown(mesh_slots_[at], keys, sprite, texture, byTexture);
      continue;
    }
    MeshKeys& keys = mesh_keys_[at];
    if (const auto* raw = kind == GraphicKind::RawImage ? static_cast<const RawImage*>(&graphic) : nullptr;
        raw && raw->renderTexture()) {
      texture = uploads_.Find(*raw->renderTexture(), WholePictureOf(keys, mesh, uv));
    } else if (const TexturePtr main = graphic.mainTexture()) {
      texture = Picture(main->name, WholePictureOf(keys, mesh, uv), item.localToWorld, &keys.picture);
    }
    DrawMesh(mesh, at, item.localToWorld, cr.color, item.alpha, texture, uv);
  }
}

// Inline, as ChangeOf and ShownAgain: called for nearly every item of every frame.
[[gnu::always_inline]] inline size_t ScenePainter::SlotOf(const Graphic& graphic, uint64_t fill, size_t position) {
  // Most graphics keep their place in the draw order from frame to frame: the slot found for the place
  // last time is tried first. A graphic has one way of its set, so a hit is the way the search finds.
  // The slot's own note of its graphic answers a hit without the tags.
  size_t at = position < kPlaces ? slot_at_place_[position] : kSlots;
  bool newcomer = false;
  if (at == kSlots || mesh_slots_[at].graphic != &graphic) {
    const size_t first = AddressSlot(&graphic, kSlots / kWays) * kWays;
    at = kSlots;
    for (size_t way = first; way < first + kWays; ++way)
      if (slot_graphics_[way] == &graphic) {
        at = way;
        break;
      }
    if (at == kSlots) {
      // A few ways per set, the one drawn longest ago given to a newcomer: graphics whose addresses share
      // a set do not take each other's slot every frame.
      at = first;
      for (size_t way = first; way < first + kWays; ++way)
        if (slot_drawn_[way] < slot_drawn_[at]) at = way;
      newcomer = true;
    }
    if (position < kPlaces) slot_at_place_[position] = static_cast<uint16_t>(at);
  }
  slot_drawn_[at] = offsets_frame_;
  MeshSlot& slot = mesh_slots_[at];
  if (newcomer) {
    slot_graphics_[at] = &graphic;
    slot.graphic = &graphic;
    mesh_keys_[at].picture.name = nullptr;
    mesh_keys_[at].spritePicture.name = nullptr;
    text_slots_[at].hasText = false;
  }
  if (newcomer || slot.fill != fill) {
    slot.fill = fill;
    mesh_keys_[at].hasWhole = false;
    slot.hasVertices = false;
  }
  return at;
}

Vector2 ScenePainter::WholePictureOf(MeshKeys& keys, const UIMesh& mesh, UvMap uv) {
  if (!keys.hasWhole || !SameBytes(keys.wholeUv, uv)) {
    keys.whole = WholePicture(mesh, uv);
    keys.wholeUv = uv;
    keys.hasWhole = true;
  }
  return keys.whole;
}

[[gnu::always_inline]] inline ScenePainter::InputChange ScenePainter::ChangeOf(const MeshSlot& kept, const MeshKeys& keys,
                                                                               const Matrix4x4& toWorld,
                                                                               const Color& tint, float alpha,
                                                                               const UvMap& uv) const {
  // Each part compared whole (no early way out): a handful of vector operations. A map other than the
  // identity is compared with the one kept apart.
  const bool sameUv = IsIdentity(uv) ? kept.identityUv : !kept.identityUv && SameBytes(keys.uv, uv);
  const bool sameShape = static_cast<int>(kept.placement.SameTurn(toWorld)) & static_cast<int>(sameUv) &
                         static_cast<int>(kept.viewMark == view_mark_);
  if (!sameShape) return kOtherwise;
  const bool sameColour = static_cast<int>(SameBytes(kept.tint, tint)) & static_cast<int>(SameBytes(kept.alpha, alpha));
  const bool samePlace = kept.placement.SameMove(toWorld);
  return static_cast<InputChange>((samePlace ? 0u : kMoved) | (sameColour ? 0u : kRecoloured));
}

void ScenePainter::NoteInputs(MeshSlot& slot, MeshKeys& keys, const Matrix4x4& toWorld, Color tint, float alpha,
                              UvMap uv) const {
  slot.placement.Note(toWorld);
  slot.tint = tint;
  slot.alpha = alpha;
  slot.viewMark = view_mark_;
  slot.identityUv = IsIdentity(uv);
  if (!slot.identityUv) keys.uv = uv;
}

[[gnu::always_inline]] inline SDL_Texture* ScenePainter::ShownAgain(size_t at, const Sprite* sprite, const DrawItem& item,
                                                                    Color tint, InputChange& change, bool& compared) {
  const MeshSlot& slot = mesh_slots_[at];
  if (!slot.shown || !slot.hasVertices || !sprite || slot.shownSprite != sprite || slot.shownTexture != sprite->texture.get())
    return nullptr;
  // Compared as bytes: a value that is not a number only misses. Both ways of finding the picture map
  // texture coordinates as they are.
  const std::string& name = slot.shownByTexture ? sprite->texture->name : sprite->name;
  const MeshKeys& keys = mesh_keys_[at];
  change = ChangeOf(slot, keys, item.localToWorld, tint, item.alpha, UvMap{});
  compared = true;
  // Moved, recoloured or faded: the picture is Picture's first answer for the same question (the same
  // name string, the whole picture of the unchanged mesh, the view and the scale and turn), when it stands.
  if (change == kUnchanged || ((change & kOtherwise) == 0 && slot.pictureStands))
    return PictureAgain(slot.ShownKept(), name);
  const KeptPicture& kept = slot.shownByTexture ? keys.picture : keys.spritePicture;
  if (kept.name != &name || !keys.hasWhole || !IsIdentity(keys.wholeUv) || !SameBytes(kept.units, keys.whole) ||
      !SameBytes(kept.view, view_) || !SameBytesOf<sizeof kept.linear[0]>(kept.linear[0], item.localToWorld.m[0]) ||
      !SameBytesOf<sizeof kept.linear[1]>(kept.linear[1], item.localToWorld.m[1]) ||
      !SameBytesOf<sizeof kept.linear[2]>(kept.linear[2], item.localToWorld.m[2]))
    return nullptr;
  return PictureAgain(slot.ShownKept(), name);
}

void ScenePainter::NoteShown(MeshSlot& slot, const MeshKeys& keys, const Sprite* sprite, SDL_Texture* texture,
                             bool byTexture) const {
  // A picture found by the sprite's name after its texture's name found none is asked anew each time.
  slot.shown = texture && sprite && slot.hasVertices && (byTexture || !sprite->texture);
  slot.shownSprite = sprite;
  slot.shownTexture = sprite ? sprite->texture.get() : nullptr;
  slot.shownByTexture = byTexture;
  // The kept picture's answer changes only where it is asked again, which this follows.
  const SpriteTextures::Kept& found = byTexture ? keys.picture.found : keys.spritePicture.found;
  slot.shownEntry = found.entry;
  slot.shownRaster = found.raster;
  slot.shownChanges = found.changes;
  slot.shownFound = found.texture;
  // Whether the kept picture's question is the one ShownAgain would ask for these inputs moved: the same
  // name string and whole picture, this view (the inputs' too), and the placement's scale and turn as the
  // inputs have them (the parts of it that reach a size on the output).
  const KeptPicture& kept = byTexture ? keys.picture : keys.spritePicture;
  slot.pictureStands = slot.shown && kept.name == &(byTexture ? sprite->texture->name : sprite->name) &&
                       keys.hasWhole && IsIdentity(keys.wholeUv) && SameBytes(kept.units, keys.whole) &&
                       SameBytes(kept.view, view_) && slot.viewMark == view_mark_ &&
                       SameBytesOf<sizeof slot.placement.columns[0]>(kept.linear[0], slot.placement.columns[0]) &&
                       SameBytesOf<sizeof slot.placement.columns[1]>(kept.linear[1], slot.placement.columns[1]) &&
                       SameBytesOf<sizeof slot.placement.columns[2]>(kept.linear[2], slot.placement.columns[2]);
}

void ScenePainter::DrawMesh(const UIMesh& mesh, size_t at, const Matrix4x4& toWorld, Color tint, float alpha,
                            SDL_Texture* texture, UvMap uv, const InputChange* known) {
  if (mesh.indices.empty()) return;
  // Compared as bytes: a value that is not a number only misses.
  const MeshSlot& slot = mesh_slots_[at];
  const InputChange change = !slot.hasVertices ? kOtherwise
                             : known           ? *known
                                               : ChangeOf(slot, mesh_keys_[at], toWorld, tint, alpha, uv);
  if (change != kUnchanged) PlaceAgain(mesh, at, change, toWorld, tint, alpha, uv);
  SubmitMesh(mesh, at, texture);
}

void ScenePainter::PlaceAgain(const UIMesh& mesh, size_t at, InputChange change, const Matrix4x4& toWorld, Color tint,
                              float alpha, UvMap uv) {
  MeshSlot& slot = mesh_slots_[at];
  MeshVertices& placed = mesh_vertices_[at];
  if ((change & kOtherwise) == 0 && placed.count == mesh.vertices.size()) {
    // Each kept vertex keeps its texture coordinates, and what did not change.
    if (change & kMoved) {
      // Its position is its kept turned point plus the new translation.
      bool drawable = true;
      SDL_Vertex* to = placed.vertices();
      const SDL_FPoint* turned = placed.turned();
      for (size_t i = 0; i < placed.count; ++i) {
        const SDL_FPoint p = view_(Translated(toWorld, turned[i]));
        drawable = drawable && OnAnyScreen(p);
        (to++)->position = p;
      }
      slot.drawable = drawable;
      std::memcpy(slot.placement.columns[3], toWorld.m[3], sizeof slot.placement.columns[3]);
    }
    if (change & kRecoloured) {
      // Its colour is its mesh colour under the new tint and alpha, converted once per run of equal colours
      // as PlaceVertices does.
      Color last = mesh.vertices.empty() ? Color{} : mesh.vertices[0].color;
      SDL_Color lastSdl = colours_.Convert(last, tint, alpha);
      SDL_Vertex* to = placed.vertices();
      for (const UIVertex& v : mesh.vertices) {
        if (!(v.color == last)) {
          last = v.color;
          lastSdl = colours_.Convert(last, tint, alpha);
        }
        (to++)->color = lastSdl;
      }
      slot.tint = tint;
      slot.alpha = alpha;
    }
    return;
  }
  slot.drawable = PlaceVertices(mesh, toWorld, tint, alpha, uv, placed);
  NoteInputs(slot, mesh_keys_[at], toWorld, tint, alpha, uv);
  slot.hasVertices = true;
}

void ScenePainter::SubmitMeshWhole(const UIMesh& mesh, const MeshVertices& placed, SDL_Texture* texture) {
  const std::span<const SDL_Vertex> vertices(placed.vertices(), placed.count);
  if (!rasterises_) {
    ++primitives_;  // the list holds the slot's vertices as they are
    if (recorded_) Record(texture, vertices, mesh.indices);
    return;
  }
  vertices_.assign(vertices.begin(), vertices.end());
  indices_.assign(mesh.indices.begin(), mesh.indices.end());
  Submit(texture);
}

bool ScenePainter::PlaceVertices(const UIMesh& mesh, const Matrix4x4& toWorld, Color tint, float alpha, UvMap uv,
                                 MeshVertices& placed) {
  // Placed in the kept buffers without a capacity check per vertex.
  placed.Resize(mesh.vertices.size());
  SDL_FPoint* turned = placed.turned();
  // A mesh's vertices mostly share one colour: it is converted once per run of equal colours.
  Color last = mesh.vertices.empty() ? Color{} : mesh.vertices[0].color;
  SDL_Color lastSdl = colours_.Convert(last, tint, alpha);
  SDL_Vertex* at = placed.vertices();
  bool drawable = true;  // as Drawable, checked while each position is at hand
  for (const UIVertex& v : mesh.vertices) {
    if (!(v.color == last)) {
      last = v.color;
      lastSdl = colours_.Convert(last, tint, alpha);
    }
    *turned = Turned(toWorld, v.position);
    const SDL_FPoint p = view_(Translated(toWorld, *turned++));
    drawable = drawable && OnAnyScreen(p);
    *at++ = {p, lastSdl, {(v.uv0.x - uv.u0) * uv.ku, 1 - (v.uv0.y - uv.v0) * uv.kv}};
  }
  return drawable;
}

void ScenePainter::DrawQuad(const Matrix4x4& toWorld, const Vector2 (&corners)[4], SDL_Color color, SDL_Texture* texture,
                            Rect uv) {
  SDL_Vertex quad[4];
  PlaceQuad(toWorld, corners, color, uv, quad);
  SubmitQuad(quad, texture);
}

void ScenePainter::PlaceQuad(const Matrix4x4& toWorld, const Vector2 (&corners)[4], SDL_Color color, Rect uv,
                             SDL_Vertex (&out)[4]) const {
  const Vector2 texCorners[4] = {{uv.xMin(), uv.yMin()}, {uv.xMax(), uv.yMin()}, {uv.xMax(), uv.yMax()}, {uv.xMin(), uv.yMax()}};
  for (size_t i = 0; i < 4; ++i)
    out[i] = {view_(OnScreen(toWorld, {corners[i].x, corners[i].y, 0})), color, {texCorners[i].x, 1 - texCorners[i].y}};
}

void ScenePainter::SubmitQuadWhole(const SDL_Vertex (&quad)[4], SDL_Texture* texture) {
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  vertices_.assign(std::begin(quad), std::end(quad));
  indices_.assign(std::begin(kQuad), std::end(kQuad));
  Submit(texture);
}

void ScenePainter::Submit(SDL_Texture* texture) {
  if (indices_.empty() || !Drawable(vertices_)) return;
  ++primitives_;
  if (recorded_) Record(texture, vertices_, indices_);
  // NOTE: the rect form below is the software renderer's shortcut, part of its rasterising, not of the list.
  if (!rasterises_ || SubmitAsRect(texture)) return;
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

void ScenePainter::Record(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, const std::vector<int>& indices) {
  ListedPrimitive& listed = recorded_->emplace_back();
  listed.textured = texture != nullptr;
  if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &listed.textureWidth, &listed.textureHeight);
  listed.clipped = clipping_;
  if (clipping_) listed.clip = clip_;
  listed.vertices.assign(vertices.begin(), vertices.end());
  listed.indices = indices;
}

// Most of a UI is upright rectangles in one colour: those go through the renderer's rect fill and copy,
// which are several times faster than its triangles.
bool ScenePainter::SubmitAsRect(SDL_Texture* texture) {
  if (vertices_.size() != 4 || indices_.size() != 6) return false;
  const SDL_Color c = vertices_[0].color;
  float x0 = vertices_[0].position.x, x1 = x0, y0 = vertices_[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices_) {
    if (v.color.r != c.r || v.color.g != c.g || v.color.b != c.b || v.color.a != c.a) return false;
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  // Each vertex is its own corner, and the texture follows the axes: u by x alone, v by y alone.
  int corner[4] = {-1, -1, -1, -1};  // the vertex at (x0, y0), (x1, y0), (x1, y1), (x0, y1)
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint p = vertices_[static_cast<size_t>(i)].position;
    const bool left = p.x == x0, right = p.x == x1, top = p.y == y0, bottom = p.y == y1;
    if (left == right || top == bottom) return false;
    int& slot = corner[top ? (left ? 0 : 1) : (right ? 2 : 3)];
    if (slot >= 0) return false;
    slot = i;
  }
  auto uvOf = [&](int k) { return vertices_[static_cast<size_t>(corner[k])].tex_coord; };
  if (texture && (uvOf(0).x != uvOf(3).x || uvOf(1).x != uvOf(2).x || uvOf(0).y != uvOf(1).y || uvOf(3).y != uvOf(2).y))
    return false;
  // The two triangles cover the rect: each has three corners and they share one diagonal.
  const int* t = indices_.data();
  auto isDiagonal = [&](int a, int b) { return (a == corner[0] && b == corner[2]) || (a == corner[2] && b == corner[0]) ||
                                               (a == corner[1] && b == corner[3]) || (a == corner[3] && b == corner[1]); };
  int shared = 0, sharedA = -1, sharedB = -1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (t[i] == t[3 + j]) {
        (shared == 0 ? sharedA : sharedB) = t[i];
        ++shared;
      }
  if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || t[3] == t[4] || t[4] == t[5] || t[3] == t[5] || shared != 2 ||
      !isDiagonal(sharedA, sharedB))
    return false;

  const SDL_FRect target{x0, y0, x1 - x0, y1 - y0};
  if (!texture) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &target);
    return true;
  }
  int w = 0, h = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return false;
  const float u0 = uvOf(0).x, u1 = uvOf(1).x, v0 = uvOf(0).y, v1 = uvOf(3).y;
  const int sx0 = static_cast<int>(RoundToLong(std::min(u0, u1) * static_cast<float>(w)));
  const int sx1 = static_cast<int>(RoundToLong(std::max(u0, u1) * static_cast<float>(w)));
  const int sy0 = static_cast<int>(RoundToLong(std::min(v0, v1) * static_cast<float>(h)));
  const int sy1 = static_cast<int>(RoundToLong(std::max(v0, v1) * static_cast<float>(h)));
  if (sx1 <= sx0 || sy1 <= sy0 || sx0 < 0 || sy0 < 0 || sx1 > w || sy1 > h) return false;
  const SDL_Rect source{sx0, sy0, sx1 - sx0, sy1 - sy0};
  const int flip = (u1 < u0 ? SDL_FLIP_HORIZONTAL : 0) | (v1 < v0 ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyExF(renderer_, texture, &source, &target, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
}

// ---- texts ----

void ScenePainter::DrawText(Text& text, const DrawItem& item, Color tint, size_t at) {
  TextSlot& slot = text_slots_[at];
  std::array<PlacedTextQuad, 4>& placed = text_placed_quads_[at];
  const std::vector<TextCharacterInfo>& chars = text.textInfoIn(item.rect).characterInfo;
  // Compared as bytes: a value that is not a number only misses.
  const uint64_t laid = text.textInfoLaid();
  const TextInputs& was = slot.inputs;
  const bool placedAlike =
      slot.hasText && was.laid == laid && was.viewMark == view_mark_ && was.placement.SameTurn(item.localToWorld);
  if (placedAlike && was.placement.SameMove(item.localToWorld) && SameBytes(was.tint, tint) &&
      SameBytes(was.alpha, item.alpha) && KeptRunsStand(slot)) {
    for (size_t i = 0; i < slot.quadCount; ++i) {
      if (!rasterises_ && !recorded_) primitives_ += slot.quads[i].onScreen ? 1 : 0;  // as SubmitQuad counts it
      else SubmitQuadWhole(placed[i].vertices, slot.quads[i].run->texture);
    }
    return;
  }
  TextInputs inputs;
  inputs.laid = laid;
  inputs.placement.Note(item.localToWorld);
  inputs.tint = tint;
  inputs.alpha = item.alpha;
  inputs.viewMark = view_mark_;
  // Moved, recoloured or faded only: the runs and their sizes stand (a run's size follows the placement's
  // scale and turn and the view alone), so each quad is placed again from its kept corners.
  if (placedAlike && KeptRunsStand(slot)) {
    for (size_t i = 0; i < slot.quadCount; ++i) {
      PlacedTextQuad& quad = placed[i];
      PlaceQuad(item.localToWorld, quad.corners, colours_.Convert(quad.colour, tint, item.alpha), {0, 0, 1, 1}, quad.vertices);
      slot.quads[i].onScreen = QuadOnAnyScreen(quad.vertices);
      SubmitQuad(quad.vertices, slot.quads[i].run->texture);
    }
    slot.inputs = inputs;
    return;
  }
  // Kept unless a picture in the text is drawn (found anew each frame) or its runs are more than the slot
  // holds.
  slot.quadCount = 0;
  text_slot_ = &slot;
  text_placed_ = placed.data();
  bool keeps = true;
  DrawTextRuns(text, chars, item, tint, keeps);
  keeps = keeps && text_slot_ == &slot;
  text_slot_ = nullptr;
  text_placed_ = nullptr;
  slot.hasText = keeps;
  slot.inputs = inputs;
}

bool ScenePainter::KeptRunsStand(const TextSlot& slot) {
  for (size_t i = 0; i < slot.quadCount; ++i)
    if (!text_.Again(*slot.quads[i].run, slot.quads[i].made)) return false;
  return true;
}

void ScenePainter::DrawTextRuns(Text& text, const std::vector<TextCharacterInfo>& chars, const DrawItem& item, Color tint,
                                bool& keeps) {
  const size_t shown = std::min(chars.size(), static_cast<size_t>(std::max(0, text.maxVisibleCharacters)));
  size_t i = 0;
  while (i < shown) {
    const TextCharacterInfo& c = chars[i];
    if (!c.isVisible) {
      ++i;
      continue;
    }
    if (c.isSprite) {
      keeps = false;
      SDL_Texture* picture = nullptr;
      if (!c.spriteName.starts_with('#') && !(picture = Picture(c.spriteName, c.topRight - c.bottomLeft, item.localToWorld)))
        SpriteTextures::ReportMissing(c.spriteName);
      const Vector2 box[4] = {c.bottomLeft, {c.topRight.x, c.bottomLeft.y}, c.topRight, {c.bottomLeft.x, c.topRight.y}};
      const Color color = picture ? Color{1, 1, 1, c.color.a} : c.color;
      DrawQuad(item.localToWorld, box, ToSdl(color, tint, item.alpha), picture);
      ++i;
      continue;
    }
    // A run: visible characters and the spaces between them, on one line, in one size and colour.
    size_t last = i;
    for (size_t k = i + 1; k < shown; ++k) {
      const TextCharacterInfo& d = chars[k];
      if (d.isSprite || d.lineNumber != c.lineNumber || d.pointSize != c.pointSize || !(d.color == c.color)) break;
      if (d.isVisible) last = k;
      else if (!IsSpace(d.character)) break;
    }
    if (!DrawTextRun(text, chars, item, tint, i, last)) keeps = false;
    i = last + 1;
  }
}

bool ScenePainter::DrawTextRun(const Text& text, const std::vector<TextCharacterInfo>& chars, const DrawItem& item,
                               Color tint, size_t first, size_t last) {
  const TextCharacterInfo& c = chars[first];
  // The size on the output: the rect's vertical scale there.
  const SDL_FPoint up = Turned(item.localToWorld, {0, 1, 0});  // MultiplyVector's x and y
  const float outputPerUnit = std::hypot(up.x * view_.sx, up.y * view_.sy);
  const long wanted = RoundToLong(c.pointSize * outputPerUnit);
  if (wanted < 1) return true;
  const int pixels = static_cast<int>(std::min<long>(SteppedPixels(wanted), TextRuns::kMaxPixelSize));

  run_.clear();
  for (size_t k = first; k <= last; ++k) {
    const char32_t character = chars[k].character == U'\t' ? U' ' : chars[k].character;
    // Most characters are one byte in UTF-8, as Append writes them.
    if (character < 0x80) run_ += static_cast<char>(character);
    else utf::Append(run_, character);
  }
  const TextRun* picture = text_.Get(run_, pixels);
  if (!picture) return false;

  // Rect units per picture pixel. The layout's fixed metrics give the run its span; a wider picture is
  // squeezed into it, a narrower one is placed in it as the text is aligned. A picture standing in for its
  // size (the font being opened at it) is scaled to it, and the text is not kept, so that it is asked
  // again at the next frame.
  const float unit = c.pointSize / static_cast<float>(picture->pixelSize);
  const bool standsIn = picture->pixelSize != pixels;
  const float left = c.bottomLeft.x, span = chars[last].topRight.x - left;
  const float natural = static_cast<float>(picture->width) * unit;
  float x0 = left, width = natural;
  if (natural > span) {
    width = span;
  } else {
    const int column = static_cast<int>(text.alignment) % 3;
    x0 = column == 0 ? left : column == 1 ? left + (span - natural) / 2 : left + span - natural;
  }
  const Font& font = text.font ? *text.font : *Font::Default();
  const float baseline = c.bottomLeft.y + font.descent * c.pointSize;
  const float top = baseline + static_cast<float>(picture->ascent) * unit;
  const float bottom = top - static_cast<float>(picture->height) * unit;
  const Vector2 corners[4] = {{x0, bottom}, {x0 + width, bottom}, {x0 + width, top}, {x0, top}};
  PlacedTextQuad placed;
  std::copy(std::begin(corners), std::end(corners), std::begin(placed.corners));
  placed.colour = c.color;
  PlaceQuad(item.localToWorld, corners, colours_.Convert(c.color, tint, item.alpha), {0, 0, 1, 1}, placed.vertices);
  if (text_slot_ && text_slot_->quadCount < text_slot_->quads.size()) {
    text_placed_[text_slot_->quadCount] = placed;
    text_slot_->quads[text_slot_->quadCount++] = {picture, picture->made, QuadOnAnyScreen(placed.vertices)};
  } else {
    text_slot_ = nullptr;  // the text is not kept
  }
  SubmitQuad(placed.vertices, picture->texture);
  return !standsIn;
}

}  // namespace tovak::engine::render
