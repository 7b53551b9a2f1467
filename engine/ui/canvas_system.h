#pragma once
// The canvas system: what every canvas of the running engine holds, kept in flat lists that are rebuilt
// only when something changed.
//
//   structure  the UI elements below every root canvas in hierarchy order, with their canvas, sorting,
//              raycast filters, canvas groups, graphics, selectables and layout groups, live or not. A
//              change the lists can place (a rect created, destroyed, reparented or reordered under a
//              listed rect, a nested canvas enabled, disabled or re-sorted, a graphic added or destroyed)
//              redoes only the subtree of the listed rect it happened under, spliced into the lists in
//              place, its tail moved once, and one that holds no canvas keeps the draw order's sort and the
//              geometry behind it; the rest (a root canvas, a canvas carried off or onto the canvases by a
//              moved ancestor, a change above the lists, a selectable, mask, canvas group or layout group
//              destroyed, NoteStructureChanged()) rebuilds them whole
//   geometry   each element's rect and local-to-world matrix; redone for the rects whose values (anchors,
//              size, pivot, position, rotation, scale) or parent changed and for what lies below them,
//              found from their reports without a walk over every element (a root is looked at always,
//              and redone when its world version moved); a rect keeps its geometry through a change of
//              the lists, which walks every element but redoes only those; the size-change handlers are
//              asked only for the rects whose size changed. A rect's inverse and screen bounds are made
//              when a raycast or a mask first reads them after a change
//   layout     the layout roots marked dirty, rebuilt at the next update (LayoutRebuilder)
//   draw order every live graphic back to front: sorting layer, sorting order, then hierarchy order
//
// Enabling or disabling a component the lists hold (an object taken from or returned to a pool) changes
// no list: a graphic marks the draw order, whose numbering at the next update, draw-order read or raycast
// rewrites only the items whose place changed, and a mask recomputes the clipping of its own subtree.
//
// Update() runs once at the very end of every frame while a canvas is enabled (the engine's FrameEnded,
// after every LateUpdate and the deferred destroys) and from Canvas::ForceUpdateCanvases: scalers, pending
// layouts, size-change notifications, meshes (polled and rebuilt for the drawn graphics only), selectable
// transitions and the draw order. A frame in which
// nothing changed costs a few comparisons and allocates nothing. Raycasts bring the structure and the
// geometry up to date first, so they see the rects as they are at the moment of the raycast.
//
// Screen-space overlay only: the world space of a root canvas is screen pixels from the lower left.
// NOTE: only rects report changes. A plain transform ends a UI tree (nothing below it is on the canvas),
// and a plain parent above a root canvas that moves is seen only at the next change of a rect.
// Main thread only.

#include <cstdint>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/component_roles.h"
#include "engine/ui/layout_part.h"

namespace tovak::engine {

class Behaviour;
class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class GraphicRaycaster;
class ICanvasRaycastFilter;
class IRectTransformDimensionsChangeHandler;
class LayoutGroup;
class RectTransform;
class Selectable;
class Text;
struct RaycastResult;

// One drawn graphic, as the window back end walks them.
struct DrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the nearest enabled canvas
  int sortingLayer = 0;      // the layer's value (its place in the layer list)
  int sortingOrder = 0;
  int depth = 0;             // the item's index in the draw order
  Matrix4x4 localToWorld;    // the graphic's rect space to screen pixels
  Rect rect;                 // in the graphic's rect space
  float alpha = 1;           // canvas groups' alpha times the graphic's renderer alpha
  bool clipped = false;      // when set, only the part inside clipRect (screen pixels) shows
  Rect clipRect;
};

namespace detail {
// Puts the non-negative indices of `v` in increasing order without repeats, through one bit per index in
// `bits` (all clear before and after; it grows to the largest index): linear in the entries and in the
// largest index / 64. A negative entry sorts the list instead.
void SortUniqueIndices(std::vector<int>& v, std::vector<uint64_t>& bits);
}  // namespace detail

class CanvasSystem {
 public:
  // The system of the running engine; a new engine starts an empty one.
  static CanvasSystem& Current();

  // Reports from the UI components; cheap, callable at any time, also with no engine running.
  // The lists are rebuilt whole at the next use.
  static void NoteStructureChanged() { ++structure_version_; }
  // The rect's parent or place among its siblings changed, or it was made (its parent is set).
  static void NoteHierarchyChanged(const RectTransform& rect);
  // From the rect's destructor: reads nothing of it but its address.
  static void NoteRectDestroyed(const RectTransform& rect);
  // From the graphic's OnDestroy or destructor: reads nothing of it but its address.
  static void NoteGraphicDestroyed(const Graphic& graphic);
  // A canvas was enabled or disabled or its sorting changed.
  static void NoteCanvasChanged(const Canvas& canvas);
  // Every rect's geometry is looked at again at the next use.
  static void NoteGeometryChanged() { walk_version_ = ++geometry_version_; }
  // The rect's own values changed: it and what lies below it are looked at again.
  static void NoteRectMoved(const RectTransform& rect);
  // A graphic was enabled or disabled: only the draw order changes when the lists hold it already.
  static void NoteGraphicToggled(const Graphic& graphic);
  // A canvas group, mask, selectable or layout group was enabled or disabled: the lists hold those
  // whether they are live or not, so nothing changes but a mask's clipping of its subtree, unless the
  // lists do not hold the component's object as it is now.
  static void NoteComponentToggled(Component& component);

  void Update();
  // Update() unless it already ran in this frame (the frame loop's call).
  void FrameUpdate();
  // The element lists and their geometry only, as raycasts need them.
  void EnsureGeometry();

  // Back to front; brings everything up to date first. Valid until the next change of the UI.
  std::span<const DrawItem> DrawOrder();
  // The same for a picture painted right after the frame's end, with nothing run in between (a window's
  // frame): the update the frame ended with stands unless a change was reported since. A value the update
  // polls (a graphic's colour, a text's string) that is set after the frame's end is not seen until the
  // next update.
  std::span<const DrawItem> DrawOrderAfterFrameEnd();

  // Appends the hits of one canvas's own graphics (not those of canvases nested in it) at a screen point,
  // in no particular order. `module` is recorded in each result.
  void RaycastCanvas(const Canvas& canvas, Vector2 screenPoint, GraphicRaycaster* module, std::vector<RaycastResult>& out);

  // Marks the layout root above `rect` (the top of the chain of enabled layout groups above it) for the
  // next update; nothing when no layout controls it. A mark made during a layout pass, or while the size
  // changes that pass caused are reported, waits for the update after.
  void MarkLayoutForRebuild(RectTransform* rect);
  // Lays out the subtree of `root` now (after bringing the element lists up to date).
  void RebuildLayoutNow(RectTransform* root);
  bool IsRebuildingLayout() const { return rebuilding_layout_; }
  bool HasPendingLayout() const { return !pending_layout_.empty() || !deferred_layout_.empty(); }

  // The layout parts of a rect's object from the element lists; false when the lists do not hold the
  // rect as it is now (the caller looks at the object itself).
  bool LayoutPartsOf(const RectTransform& rect, std::span<const LayoutPart>& parts) const;
  // Calls f(RectTransform&) for each child rect of `rect` from the element lists; false (and no call)
  // when the lists do not hold the rect.
  template <class F>
  bool ForEachChildRect(const RectTransform& rect, F&& f) const {
    const int node = NodeOf(rect);
    if (node < 0) return false;
    for (int c = nodes_[static_cast<size_t>(node)].firstChild; c >= 0; c = nodes_[static_cast<size_t>(c)].nextSibling)
      f(*nodes_[static_cast<size_t>(c)].rect);
    return true;
  }

  // How many times the lists were built whole in this run (for tests and benchmarks).
  uint64_t WholeBuilds() const { return whole_builds_; }

  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);

 private:
  // The lists a node has entries in, in node order; Node::first holds where its entries start.
  enum ListId { kCanvasList, kGraphicList, kFilterList, kGroupList, kSizeList, kSelectableList, kLayoutGroupList,
                kPartList, kComponentList, kListCount };
  // What the passes over every drawn item read of its node besides its geometry number: first in a node,
  // beside that number, so that a pass reads one cache line of a node that did not move.
  struct NodeClipAndGroups {
    int clipNode = -1;   // nearest node (this one included) with an enabled mask
    int groupHead = -1;  // first canvas group of this node's chain, up to the root
  };
  // A node's rect in its own space and its matrix to screen pixels, with what is made from them on first
  // use after they changed (raycasts and masks read those, most frames read none). What a raycast reads
  // of a rect whose inverse is made comes first.
  struct NodeGeometry {
    uint64_t geometry = 0;     // 0 until computed; a number no other geometry had, new at every change
    mutable uint64_t derivedFrom = 0;  // the geometry the values below were made from
    Rect local;
    // Screen point to rect space: x = a*(sx - tx) + c*(sy - ty), y = b*(sx - tx) + d*(sy - ty).
    mutable float ia = 0, ib = 0, ic = 0, id = 0, tx = 0, ty = 0;
    mutable bool invertible = false;
    Matrix4x4 world;
    uint64_t rootVersion = 0;  // a root's rect's world version when it was computed
    mutable Rect worldBounds;  // axis-aligned bounds of the rect in screen pixels
  };
  // A node's geometry goes with its rect through subtree visits: only a rect whose values or parent changed
  // (it is marked then) and what lies below one that moved are recomputed.
  // What the geometry walks and the listing checks read comes right after the geometry, together.
  struct Node : NodeClipAndGroups, NodeGeometry {
    int filterHead = -1;  // first raycast filter of this node's chain, up to an overriding canvas
    int parent = -1;
    int end = 0;          // one past the node's last descendant: its subtree is [node, end)
    int firstComponent = 0;  // the object's components as the lists saw them, in node_components_
    int componentCount = 0;
    // GameObject::ComponentsSerial() when the object's components were last seen to be those listed.
    mutable uint64_t componentsSeen = 0;
    RectTransform* rect = nullptr;
    GameObject* object = nullptr;
    // What the visit of this node started from, for a visit of its subtree alone.
    int inCanvas = -1, inFilterHead = -1, inGroupHead = -1, inClipNode = -1;
    int first[kListCount] = {};
    int firstChild = -1;  // child rects, in order
    int lastChild = -1;
    int nextSibling = -1;
    int firstPart = 0;    // range in layout_parts_
    int partCount = 0;
  };
  struct CanvasEntry {
    Canvas* canvas = nullptr;
    int node = -1;
    int layer = 0;
    int order = 0;
    bool root = false;
    int firstGraphic = 0;  // range in graphics_by_canvas_
    int graphicCount = 0;
  };
  struct GraphicEntry {
    Graphic* graphic = nullptr;
    int node = -1;
    int canvas = -1;
    int drawIndex = -1;  // -1 while the graphic is not live
    bool live = false;   // as of the last numbering of the draw order
    uint64_t filledFrom = 0;  // the node geometry its item's matrix and rect were written from
  };
  struct FilterEntry {
    const ICanvasRaycastFilter* filter = nullptr;
    const CanvasGroup* group = nullptr;  // set for canvas groups
    const Behaviour* mask = nullptr;     // set for masks: tested against the node's geometry
    int node = -1;
    int next = -1;
  };
  struct GroupEntry {
    const CanvasGroup* group = nullptr;
    int node = -1;
    int next = -1;
  };
  struct SizeWatch {
    int node = -1;
    IRectTransformDimensionsChangeHandler* handler = nullptr;
  };

  void ResetForRun(uint64_t runId);
  void OnFrameEnded() { FrameUpdate(); }
  void EnsureStructure();
  void ClearElementLists();  // keeps their storage
  void RebuildStructure();
  // Whether the lists are as the hierarchy is (no rebuild and no subtree visit pending).
  bool ListsCurrent() const { return built_version_ == structure_version_ && anchors_.empty(); }
  // The rect's node in the lists as they are, pending visits or not; -1 when they do not hold it.
  int ListedNode(const RectTransform* rect) const;
  // The node of the nearest listed rect at or above the object, or -1.
  int ListedAncestor(const GameObject* object) const;
  // Whether the node's subtree lists a canvas entry.
  bool HoldsCanvas(int node) const;
  // Whether a listed root canvas lies below the object.
  bool CarriesRootCanvas(const GameObject& object) const;
  // Queues a visit of the node's subtree; none (-1) rebuilds the lists whole.
  void AnchorAt(int node);
  void RevisitAnchors();
  // Whether the visit kept the canvas entries (no canvas in the block before or after it): each canvas's
  // graphics, the draw order's sort and the rects' geometry then carry over, behind the block under
  // indices moved by its change in size, and only the block's entries are new. A block that changed size
  // shifts the draw order only with `keepOrder` (no earlier splice of the round gave it up).
  bool Splice(int anchor, bool keepOrder);
  // Appends the anchor's subtree after the lists' end as a visit would, from its old nodes and entries,
  // when nothing in it changed but the order of the anchor's children; false (nothing appended) else.
  bool AppendReordered(int anchor);
  // Where a block of one canvas's graphic entries [first, stop) lies in the draw order, before a splice.
  struct OrderSpan {
    int sorted = 0;    // its place in sorted_graphics_
    int byCanvas = 0;  // its place in graphics_by_canvas_
    int rank = 0;      // the draw index its first item has or would have
    int drawn = 0;     // how many of its entries are drawn
  };
  OrderSpan FindOrderSpan(int canvas, int first, int stop) const;
  // After a splice replaced the span's `removed` entries with `added` new ones from `first` on: the sorted
  // lists take the new entries in place and the items behind the span move by the change in drawn ones.
  void ShiftDrawOrder(const OrderSpan& span, int canvas, int first, int removed, int added);
  size_t ListSize(int list) const;
  void IndexCanvasGraphics();
  void Visit(GameObject* object, int parentNode, int canvas, int filterHead, int groupHead, int clipNode,
             bool link = true);
  void RefreshGeometry();
  // Recomputes one node from its parent's; whether its rect or placement changed (always with `full`).
  bool ComputeNode(size_t node, bool full);
  void ApplyScalers();
  void PollContent();
  bool ReportSizeChanges();
  void RunPendingLayouts();
  void RebuildMeshes();
  // Gives a text's mesh room for Text::kRoomCharacters, so a pooled label showing a longer amount than
  // before fills it without making room again; other graphics keep their exact room.
  static void KeepTextRoom(Graphic& graphic);
  void UpdateSelectables();
  void SortDrawOrder();
  // Gives the live graphics their places in the draw order, when a graphic was toggled since.
  void EnsureDrawOrder();
  void NumberDrawOrder();
  // The same when only the entries placed in [from, to) of the sorted list may have changed liveness: the
  // items behind them move as a block and only their depths are written.
  void NumberDrawOrderBetween(int from, int to);
  // Moves the items [oldTail, draw_count_) to start at newTail, with their depths; `depths` false leaves
  // their graphics' own copies to the caller (a graphic of a pending visit may be gone).
  void ShiftDrawTail(int oldTail, int newTail, bool depths);
  // Numbers one entry at `rank` (advanced when the entry is live), writing its item when its place changed.
  void PlaceInDrawOrder(GraphicEntry& g, int& rank);
  bool Lists(const Graphic& graphic) const;
  // The node of the component's object when the lists hold the object with the components it has now.
  int NodeListing(const Component& component) const;
  int ObjectListing(const GameObject& object) const;  // the same for the object's own components
  // Whether a live layout part of the object passes `test`; read from the lists when they hold the object.
  bool HasLiveLayoutPart(const GameObject& object, bool (*test)(const LayoutPart&)) const;
  // Recomputes each node's nearest live mask over the subtree of `node`.
  void RefreshClipping(int node);
  void FillDrawItems();
  // Copies the node's geometry and clip into the entry's item; `always` false keeps the copy of a rect
  // whose geometry number is the one the item was filled from.
  void FillItemGeometry(DrawItem& item, GraphicEntry& g, const Node& n, bool always) const;
  bool FiltersPass(int head, Vector2 screenPoint) const;
  // Appends the hit of one listed graphic of canvas `c` at the point, if it is hit.
  void RaycastGraphic(const CanvasEntry& c, const GraphicEntry& g, Vector2 screenPoint, GraphicRaycaster* module,
                      std::vector<RaycastResult>& out) const;
  bool GroupsAllowAt(int node) const;
  float GroupAlpha(int node) const;
  // The alpha a live entry's item draws with: its canvas groups' times its renderer's.
  float ItemAlpha(const GraphicEntry& g) const;
  // The screen rect the masks at and above `clipNode` leave.
  Rect ClipRectOf(int clipNode) const;
  int CanvasIndexOf(const Canvas& canvas) const;
  // The rect's node while the lists are current, else -1.
  int NodeOf(const RectTransform& rect) const;
  // Makes the node's inverse and bounds when its geometry changed since they were made.
  static const NodeGeometry& Derived(const NodeGeometry& node);
  static bool LocalPoint(const Node& node, Vector2 screenPoint, Vector2& local);

  static inline uint64_t structure_version_ = 1;
  static inline uint64_t geometry_version_ = 1;
  static inline uint64_t walk_version_ = 1;  // geometry_version_ of the last NoteGeometryChanged

  uint64_t run_id_ = 0;
  uint64_t built_version_ = 0;    // structure_version_ the lists were built whole at
  uint64_t lists_id_ = 0;         // bumped by every whole build: the element stamps compare to it
  uint64_t structure_stamp_ = 0;  // bumped by every whole build and subtree visit
  std::vector<int> anchors_;      // nodes whose subtrees are visited again at the next use
  uint64_t whole_builds_ = 0;
  uint64_t geometry_stamp_ = 0;
  uint64_t geometry_numbers_ = 0;  // the last NodeGeometry::geometry handed out
  bool geometry_full_ = true;     // the next refresh recomputes every node (the lists were rebuilt)
  uint64_t draw_stamp_ = 0;       // bumped at every draw-order rebuild, read by Graphic::depth()
  uint64_t filled_geometry_ = 0;  // geometry_stamp_ the draw items were filled at
  uint64_t filled_structure_ = 0;
  uint64_t sizes_structure_ = 0;  // structure_stamp_ at the last pass over every size watch
  uint64_t walked_version_ = 0;   // walk_version_ at the last refresh that looked at every rect
  std::vector<int> moved_rects_;  // nodes whose rects reported a change since the last refresh
  std::vector<int> resized_;      // nodes whose size the refreshes changed since the last size pass
  int64_t updated_frame_ = -1;
  bool updating_ = false;
  bool rebuilding_layout_ = false;
  bool draw_order_stale_ = false;  // a listed graphic was enabled or disabled since the last numbering

  std::vector<Canvas*> registered_;
  Subscription frame_ended_;  // held while a canvas is registered
  std::vector<Node> nodes_;
  // Type and address: a component that went without telling (a game script) and a new one of another type
  // at its address do not pass for the one the lists saw.
  struct SeenComponent {
    const Component* component = nullptr;
    const std::type_info* type = nullptr;
  };
  std::vector<SeenComponent> node_components_;
  std::vector<ComponentRoles> roles_scratch_;
  std::vector<CanvasEntry> canvases_;
  std::vector<GraphicEntry> graphics_;
  std::vector<int> graphics_by_canvas_;
  std::vector<FilterEntry> filters_;
  std::vector<GroupEntry> groups_;
  std::vector<SizeWatch> size_watches_;
  std::vector<Selectable*> selectables_;
  std::vector<int> selectable_nodes_;
  std::vector<LayoutGroup*> layout_groups_;
  std::vector<LayoutPart> layout_parts_;
  std::vector<Ref<RectTransform>> pending_layout_;
  std::vector<Ref<RectTransform>> deferred_layout_;
  struct PendingLayout {
    int depth;
    uint32_t order;  // position in the pending list: equal depths keep it
    Ref<RectTransform> rect;
  };
  std::vector<PendingLayout> layout_scratch_;
  std::vector<Canvas*> roots_scratch_;
  std::vector<int> counts_scratch_;
  std::vector<DrawItem> draw_;  // one item per listed graphic; the first draw_count_ are drawn
  size_t draw_count_ = 0;
  std::vector<int> draw_entries_;  // per item of draw_: the graphic entry it shows
  std::vector<int> toggled_;    // entries of graphics enabled or disabled since the last numbering
  std::vector<int> sorted_graphics_;  // every listed graphic in draw order, live or not
  std::vector<int> sorted_place_;     // per graphic entry: its place in sorted_graphics_
  std::vector<int> canvas_by_key_;    // canvas entries by sorting layer and order, for the draw order
  std::vector<int> canvas_run_;       // per canvas entry: its key's run in the draw order
  std::vector<int> run_starts_;       // per run: where it ends in sorted_graphics_ (while dealt: its next place)
  int shifted_depths_from_ = 0;       // the first item a splice of this round moved, or the largest int
  std::vector<uint8_t> moved_;  // per node, during a geometry refresh: its rect or world placement changed
  std::vector<uint64_t> index_bits_;  // SortUniqueIndices's bits, clear between calls

  friend class Graphic;
  friend struct CanvasListsProbe;  // tests compare the kept lists with a whole build's
};

}  // namespace tovak::engine
