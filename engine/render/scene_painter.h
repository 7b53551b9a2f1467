#pragma once
// Draws the running engine's picture into an SDL renderer, back to front:
//
//   world     every active and enabled SpriteRenderer by sorting layer, sorting order, then creation
//             order: its sprite's picture; without one, the shape of the object's collider (a physics
//             object where it is) or else the sprite's rect, in the renderer's colour
//   canvases  every graphic of the canvases' draw order, over the world: its mesh as triangles, textured
//             with its sprite's picture where one exists (sprite_textures.h: vector pictures rasterised at
//             the size they have on the output), a raw image with its render texture
//             (render_texture_uploads.h), and else in its own colours;
//             texts as runs of glyphs in their rich-text colours and sizes; each clipped to its item's clip
//             rect (scroll viewports, masks) and faded by its item's alpha (canvas groups). Culled
//             graphics and the graphic of a Mask that hides it are not drawn.
//
// Objects on moving physics bodies (and what hangs under them) are drawn between their last two physics
// steps at the frame's fraction past the last one, where the physics world keeps that motion (the
// window); what is simulated never changes. Positions are screen pixels from the lower left; the screen is
// stretched over the renderer's output.
// Main thread only, while an engine runs; the renderer must outlive the painter.

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <SDL_render.h>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/render/moving_body_offsets.h"
#include "engine/render/on_any_screen.h"
#include "engine/render/same_bytes.h"
#include "engine/ui/canvas_system.h"
#include "engine/render/render_texture_uploads.h"
#include "engine/render/sprite_textures.h"
#include "engine/render/text_runs.h"

namespace tovak::engine {
class Canvas;
class GameObject;
class SpriteRenderer;
struct Sprite;
struct Texture2D;
class Text;
struct TextCharacterInfo;
struct UIMesh;
}  // namespace tovak::engine

namespace tovak::engine::render {

class ScenePainter {
 public:
  explicit ScenePainter(SDL_Renderer* renderer);
  ScenePainter(const ScenePainter&) = delete;
  ScenePainter& operator=(const ScenePainter&) = delete;

  // Clears the output to `background` and draws the picture (without presenting it).
  void Draw(Color background = Color::black());
  // Does all of Draw's work on the CPU (the draw order, each item's vertices, clips, pictures and text
  // runs) but hands the renderer no primitive to rasterise: a window's frame without what its GPU does.
  void List(Color background = Color::black());
  // The primitives the last Draw or List made (rect fills and copies, triangle lists).
  int Primitives() const { return primitives_; }
  // See SpriteTextures and TextRuns: a new size of a picture or of the font is made on a worker, an older
  // or the nearest size standing in.
  void SetNewSizesOffFrame(bool on) {
    sprites_.SetNewSizesOffFrame(on);
    text_.SetNewSizesOffFrame(on);
  }
  // Waits until the font sizes being opened off the frame are open (for tests).
  void DrainFontsForTests() { text_.DrainFonts(); }
  // While set, each picture is painted right after the engine's frame, with nothing run in between (a
  // window's loop): the canvases are drawn as the frame's end left them (CanvasSystem::DrawOrderAfterFrameEnd).
  void SetPaintsAfterFrameEnd(bool on) { after_frame_end_ = on; }

  // One primitive of the list as the renderer is handed it, for tests that compare painters: the texture
  // by its size (each painter has textures of its own), the clip in force, the vertices and indices.
  struct ListedPrimitive {
    bool textured = false;
    int textureWidth = 0, textureHeight = 0;
    bool clipped = false;
    SDL_Rect clip{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  // While set, each Draw and List writes its primitives into `list` (emptied first); null stops it.
  // For tests: it allocates.
  void RecordListForTests(std::vector<ListedPrimitive>* list) { recorded_ = list; }

 private:
  // From a world point (screen pixels, lower left) to the output (pixels, upper left).
  // The screen is letterboxed on the output (letterbox.h): one scale, and the screen's upper-left corner.
  struct View {
    float sx = 1, sy = 1, height = 0, left = 0, top = 0;
    SDL_FPoint operator()(Vector3 p) const { return {left + p.x * sx, top + height - p.y * sy}; }
  };
  // Texture coordinates as the mesh has them (lower left origin) to the picture's: u' = (u - u0) * ku.
  struct UvMap {
    float u0 = 0, v0 = 0, ku = 1, kv = 1;
  };

  // What a graphic's picture was found with, and the answer: asked again with the same name string and
  // units, and the same scale and rotation (a move alone keeps the size) and view or else the same size on
  // the output, the answer stands while the pictures' cache says it does.
  struct KeptPicture {
    const std::string* name = nullptr;
    Vector2 units;
    float linear[3][3] = {};
    View view;
    float wide = 0, high = 0;
    SpriteTextures::Kept found;
  };
  // The picture named `name` for a whole picture of `units` (rect units) drawn through `toWorld`, at the
  // size it has on the output; null when there is none. With `kept`, an answer for the same question is
  // reused and a new one noted.
  SDL_Texture* Picture(const std::string& name, Vector2 units, const Matrix4x4& toWorld, KeptPicture* kept = nullptr);
  // SpriteTextures::Again, with its last answer of this frame remembered: items one after another mostly
  // show one picture, and asking again with the same kept answer and the same name string, no picture
  // looked up in between (see Picture), has the same answer and marks the same size used.
  SDL_Texture* PictureAgain(const SpriteTextures::Kept& kept, const std::string& name) {
    if (kept.texture && kept.texture == again_.texture && &name == again_.name && kept.entry == again_.entry &&
        kept.raster == again_.raster && kept.changes == again_.changes)
      return kept.texture;
    SDL_Texture* texture = sprites_.Again(kept, name);
    if (texture) again_ = {kept.entry, kept.raster, kept.changes, texture, &name};
    return texture;
  }
  // The extent, in rect units, of the whole picture a mesh shows part or all of (its texture coordinates
  // through `uv`).
  static Vector2 WholePicture(const UIMesh& mesh, UvMap uv);

  // The frame's offsets of moving bodies (physics_world.h), and the one `object` is drawn with.
  void GatherDrawOffsets();
  const Vector2* DrawOffsetOf(const GameObject& object) const;
  // Whether a moving body of this frame is in the hierarchy (under the same root) as `canvas`.
  // Inline: every item asks, and items of one canvas come one after another, so the answer for the last
  // canvas asked mostly stands.
  bool UnderMovingBody(const Canvas* canvas) {
    if (offset_roots_.empty()) return false;
    if (!canvas) return true;  // not known: the graphic's own walk answers
    if (canvas != canvas_asked_) AskUnderMovingBody(canvas);
    return canvas_answer_;
  }
  void AskUnderMovingBody(const Canvas* canvas);
  static const GameObject* RootOf(const GameObject* object);

  void DrawWorld();
  void DrawSpriteRenderer(const SpriteRenderer& renderer);
  void DrawDisc(const Matrix4x4& toWorld, Vector2 centre, float radius, SDL_Color color);
  void DrawCanvases();
  struct TextSlot;
  void DrawText(Text& text, const DrawItem& item, Color tint, size_t at);
  // Whether every run of the slot's kept quads is still the run it was (each marked used).
  bool KeptRunsStand(const TextSlot& slot);
  void DrawTextRuns(Text& text, const std::vector<TextCharacterInfo>& chars, const DrawItem& item, Color tint, bool& keeps);
  // False when the run's picture could not be had or stands in for its size: the text is not kept.
  bool DrawTextRun(const Text& text, const std::vector<TextCharacterInfo>& chars, const DrawItem& item, Color tint,
                   size_t first, size_t last);
  // What of a placement reaches the output: each column's x and y (the scale, turn and skew in the first
  // three, the translation in the last). Every position, and every size asked of a picture, is made from
  // these alone, so placements that share them place alike.
  struct Placement {
    float columns[4][2] = {};
    void Note(const Matrix4x4& m) {
      for (int c = 0; c < 4; ++c) std::memcpy(columns[c], m.m[c], sizeof columns[c]);
    }
    // Compared as bytes with the matrix's own, where they lie: its scale, turn and skew, its translation.
    bool SameTurn(const Matrix4x4& m) const {
      return static_cast<int>(SameBytesOf<sizeof columns[0]>(columns[0], m.m[0])) &
             static_cast<int>(SameBytesOf<sizeof columns[1]>(columns[1], m.m[1])) &
             static_cast<int>(SameBytesOf<sizeof columns[2]>(columns[2], m.m[2]));
    }
    bool SameMove(const Matrix4x4& m) const { return SameBytesOf<sizeof columns[3]>(columns[3], m.m[3]); }
  };
  // What one graphic's mesh was drawn with: its output vertices stay valid while the mesh (its fill) and
  // every input are as they were, so an unchanged item is not placed again vertex by vertex. The view is
  // its mark (view_mark_), and a texture map other than the identity is kept apart (MeshKeys::uv).
  // With what an image's picture was found from (see ShownAgain), all an unchanged or only moved image
  // reads of its slot, in two cache lines: the frame walks hundreds of them.
  struct alignas(64) MeshSlot {
    Placement placement;
    Color tint;
    float alpha = 0;
    uint32_t viewMark = 0;
    bool hasVertices = false;
    bool drawable = false;
    bool identityUv = true;  // the inputs' texture map is the identity
    bool shown = false;      // an image's picture as last drawn is kept in shownFound
    bool shownByTexture = false;  // by the texture's name, else by the sprite's
    // The kept picture was asked for the slot's inputs as they are, but the translation, tint and alpha
    // (see NoteShown): while those alone change, it is the answer for them too.
    bool pictureStands = false;
    const Graphic* graphic = nullptr;  // as slot_graphics_ has it
    uint64_t fill = 0;
    const Sprite* shownSprite = nullptr;
    const Texture2D* shownTexture = nullptr;
    // The kept picture's answer as it was when drawn (SpriteTextures::Kept, whose Again reads no more).
    const void* shownEntry = nullptr;
    size_t shownRaster = 0;
    uint64_t shownChanges = 0;
    SDL_Texture* shownFound = nullptr;
    SpriteTextures::Kept ShownKept() const { return {shownEntry, shownRaster, shownChanges, shownFound, false}; }
  };
  static_assert(sizeof(MeshSlot) == 128);
  // The rest of a mesh's slot, read when it is placed anew or its picture asked again.
  struct MeshKeys {
    bool hasWhole = false;  // WholePicture's answer for wholeUv
    UvMap wholeUv;
    Vector2 whole;
    UvMap uv;  // the inputs' texture map, when not the identity
    KeptPicture picture;
    KeptPicture spritePicture;  // an image's picture by its sprite's name, after its texture's name found none
  };
  // A mesh's placed vertices and each one's turned point (through the placement but its translation); a
  // quad's in place, in two cache lines, a larger mesh's on the heap.
  struct alignas(64) MeshVertices {
    static constexpr size_t kInPlace = 4;
    SDL_FPoint turnedInPlace[kInPlace];
    SDL_Vertex inPlace[kInPlace];
    size_t count = 0;
    std::vector<SDL_Vertex> more;
    std::vector<SDL_FPoint> moreTurned;
    SDL_Vertex* vertices() { return count <= kInPlace ? inPlace : more.data(); }
    const SDL_Vertex* vertices() const { return count <= kInPlace ? inPlace : more.data(); }
    SDL_FPoint* turned() { return count <= kInPlace ? turnedInPlace : moreTurned.data(); }
    void Resize(size_t n) {
      count = n;
      if (n > kInPlace) {
        more.resize(n);
        moreTurned.resize(n);
      }
    }
  };
  // A text's quads as placed: drawn again as they are while the text's info, its placement, colour and
  // alpha, the view and each of its text runs stay the same. What an unchanged text reads lies beside its
  // inputs; the placed quads are apart (PlacedTextQuad, at the same index).
  struct TextQuad {
    const TextRun* run = nullptr;
    uint64_t made = 0;      // the run's
    bool onScreen = false;  // the placed quad is one the renderer may be given (QuadOnAnyScreen)
  };
  struct PlacedTextQuad {
    SDL_Vertex vertices[4];
    Vector2 corners[4];  // in rect units, for PlaceQuad
    Color colour;        // the run's own, before the tint and alpha
  };
  struct alignas(64) TextInputs {
    uint64_t laid = 0;
    Placement placement;
    Color tint;
    float alpha = 0;
    uint32_t viewMark = 0;
  };
  static_assert(sizeof(TextInputs) == 64);
  struct TextSlot {
    TextInputs inputs;
    bool hasText = false;
    size_t quadCount = 0;
    // In place, so a text seen first allocates nothing; a text of more runs is placed anew each frame.
    std::array<TextQuad, 4> quads;
  };
  // The graphic's slot (by address, in a set of a few), emptied when it held another graphic or mesh;
  // `position` is the graphic's place in the draw order. Its parts are at the same index in mesh_slots_,
  // mesh_keys_, mesh_vertices_, text_slots_ and text_placed_quads_.
  size_t SlotOf(const Graphic& graphic, uint64_t fill, size_t position);
  static Vector2 WholePictureOf(MeshKeys& keys, const UIMesh& mesh, UvMap uv);
  static bool IsIdentity(const UvMap& uv) { return SameBytes(uv, UvMap{}); }
  // Notes the inputs a mesh was placed with.
  void NoteInputs(MeshSlot& slot, MeshKeys& keys, const Matrix4x4& toWorld, Color tint, float alpha, UvMap uv) const;
  // How these inputs and this frame's view differ from the slot's, compared as bytes: not at all, in the
  // placement's translation or in the tint and alpha or in both alone (bits), or otherwise.
  enum InputChange : unsigned { kUnchanged = 0, kMoved = 1, kRecoloured = 2, kOtherwise = 4 };
  InputChange ChangeOf(const MeshSlot& kept, const MeshKeys& keys, const Matrix4x4& toWorld, const Color& tint,
                       float alpha, const UvMap& uv) const;
  // The picture an image drew with last time, when it shows the same sprite and texture through the same
  // vertices (its mesh and every input as they were) and the pictures' cache still holds it; else null.
  // `change` says how its inputs changed when the mesh is the same but it moved, was recoloured or faded,
  // with the same picture standing: its vertices are placed anew (PlaceAgain).
  // `compared` is set once `change` holds the comparison (its slot's vertices valid, the map the identity).
  SDL_Texture* ShownAgain(size_t at, const Sprite* sprite, const DrawItem& item, Color tint, InputChange& change,
                          bool& compared);
  // Notes what an image's picture was found from, after DrawMesh.
  void NoteShown(MeshSlot& slot, const MeshKeys& keys, const Sprite* sprite, SDL_Texture* texture, bool byTexture) const;
  // The mesh through `toWorld`, tinted and faded, textured when `texture` is set. `known` is how the inputs
  // differ from the slot's, when the caller has compared them already (ChangeOf).
  void DrawMesh(const UIMesh& mesh, size_t at, const Matrix4x4& toWorld, Color tint, float alpha, SDL_Texture* texture,
                UvMap uv, const InputChange* known = nullptr);
  // The slot's placed vertices with the mesh's indices. Inline: a listed frame only counts them.
  void SubmitMesh(const UIMesh& mesh, size_t at, SDL_Texture* texture) {
    if (!mesh_slots_[at].drawable) return;
    if (!rasterises_ && !recorded_) {
      ++primitives_;  // the list holds the slot's vertices as they are
      return;
    }
    SubmitMeshWhole(mesh, mesh_vertices_[at], texture);
  }
  void SubmitMeshWhole(const UIMesh& mesh, const MeshVertices& placed, SDL_Texture* texture);
  // Places the slot's vertices for inputs that changed as `change` says: moved, the kept vertices take the
  // new translation; recoloured, their new colours; otherwise all is placed anew. The inputs are noted.
  void PlaceAgain(const UIMesh& mesh, size_t at, InputChange change, const Matrix4x4& toWorld, Color tint, float alpha,
                  UvMap uv);
  // Fills the vertices and turned points; false when a placed position is one the renderer must not be
  // given (see Drawable).
  bool PlaceVertices(const UIMesh& mesh, const Matrix4x4& toWorld, Color tint, float alpha, UvMap uv, MeshVertices& placed);
  // A quad from its rect-space corners (lower left, then counter-clockwise) with texture corners uv.
  void DrawQuad(const Matrix4x4& toWorld, const Vector2 (&corners)[4], SDL_Color color, SDL_Texture* texture,
                Rect uv = {0, 0, 1, 1});
  void PlaceQuad(const Matrix4x4& toWorld, const Vector2 (&corners)[4], SDL_Color color, Rect uv, SDL_Vertex (&out)[4]) const;
  // Draws the four vertices as a quad. Inline: a listed frame only counts it.
  void SubmitQuad(const SDL_Vertex (&quad)[4], SDL_Texture* texture) {
    if (!rasterises_ && !recorded_) {
      // The list holds the quad as it is, when the renderer may be given it (as Submit decides).
      primitives_ += QuadOnAnyScreen(quad) ? 1 : 0;
      return;
    }
    SubmitQuadWhole(quad, texture);
  }
  void SubmitQuadWhole(const SDL_Vertex (&quad)[4], SDL_Texture* texture);
  // Draws vertices_ and indices_, textured when `texture` is set.
  void Submit(SDL_Texture* texture);
  // Notes a primitive for RecordListForTests.
  void Record(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, const std::vector<int>& indices);
  // A quad that is an upright rectangle with one colour, as a rect fill or copy; false for anything else.
  bool SubmitAsRect(SDL_Texture* texture);
  // Sets the clip for an item; false when its clip rect leaves nothing to draw.
  bool ClipTo(const DrawItem& item);

  // ToSdl of the last colour, tint and alpha converted: meshes one after another mostly share all three.
  struct LastColour {
    Color colour, tint;
    float alpha = -1;
    SDL_Color converted{};
    SDL_Color Convert(Color c, Color t, float a);
  };

  SDL_Renderer* renderer_;
  SpriteTextures sprites_;
  struct LastAgain {
    const void* entry = nullptr;
    size_t raster = 0;
    uint64_t changes = 0;
    SDL_Texture* texture = nullptr;
    const std::string* name = nullptr;
  };
  LastAgain again_;  // PictureAgain's last answer; emptied at each frame's start and each Find
  RenderTextureUploads uploads_;
  TextRuns text_;
  View view_;
  // Changes with the view from one frame to the next: slots note it for the view they were placed in.
  uint32_t view_mark_ = 1;
  bool rasterises_ = true;  // false during List
  bool after_frame_end_ = false;
  int primitives_ = 0;
  std::vector<ListedPrimitive>* recorded_ = nullptr;
  bool clipping_ = false;
  SDL_Rect clip_{};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<const SpriteRenderer*> world_;
  std::string run_;  // the characters of the text run being drawn, UTF-8
  std::vector<DrawOffset> offsets_;  // this frame's
  MovingBodyOffsets moved_by_;  // theirs by the objects they carry
  std::vector<const GameObject*> offset_roots_;  // the roots of their hierarchies, each once
  const Canvas* canvas_asked_ = nullptr;  // UnderMovingBody's last question and answer in this frame
  bool canvas_answer_ = false;
  uint64_t offsets_frame_ = 0;
  DrawItem moved_;  // the draw item being drawn with its body's offset
  TextSlot* text_slot_ = nullptr;  // where the text being drawn keeps its quads, while it can
  PlacedTextQuad* text_placed_ = nullptr;  // and its placed quads
  LastColour colours_;
  static constexpr size_t kSlots = 2048, kWays = 4;
  std::vector<MeshSlot> mesh_slots_ = std::vector<MeshSlot>(kSlots);
  std::vector<MeshKeys> mesh_keys_ = std::vector<MeshKeys>(kSlots);
  std::vector<MeshVertices> mesh_vertices_ = std::vector<MeshVertices>(kSlots);
  std::vector<TextSlot> text_slots_ = std::vector<TextSlot>(kSlots);
  std::vector<std::array<PlacedTextQuad, 4>> text_placed_quads_ = std::vector<std::array<PlacedTextQuad, 4>>(kSlots);
  std::vector<const Graphic*> slot_graphics_ = std::vector<const Graphic*>(kSlots);  // SlotOf's tags
  std::vector<uint64_t> slot_drawn_ = std::vector<uint64_t>(kSlots);  // the frame each slot was last drawn
  // The slot last found for each of the first places of the draw order (kSlots: none yet).
  static constexpr size_t kPlaces = 4096;
  static_assert(kSlots <= UINT16_MAX);
  std::vector<uint16_t> slot_at_place_ = std::vector<uint16_t>(kPlaces, static_cast<uint16_t>(kSlots));
};

}  // namespace tovak::engine::render
