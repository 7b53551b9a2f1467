#include "engine/ui/canvas_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/component_roles.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace tovak::engine {
namespace {

// Scene first (the active scene before the kept one), then sibling indices from the root down.
void HierarchyPath(const GameObject* object, std::vector<int>& path) {
  path.clear();
  for (const GameObject* o = object; o; o = o->parent()) path.push_back(o->GetSiblingIndex());
  Engine* engine = Engine::Current();
  const bool kept = engine && object->scene() == &engine->PersistentScene();
  path.push_back(kept ? 1 : 0);
  std::reverse(path.begin(), path.end());
}

int ParentCount(const GameObject* object) {
  int n = 0;
  for (const GameObject* o = object->parent(); o; o = o->parent()) ++n;
  return n;
}

Rect WorldBounds(const Matrix4x4& m, const Rect& r) {
  const Vector3 corners[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                              m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vector3& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// True when a live component of the object is a layout part that passes `test`.
template <class Test>
bool HasLivePart(const GameObject& object, Test&& test) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    const LayoutPart part = LayoutPart::Of(object.GetComponentAt(i));
    if (part.any() && test(part) && part.live()) return true;
  }
  return false;
}

bool IsIdentity(const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

}  // namespace

void detail::SortUniqueIndices(std::vector<int>& v, std::vector<uint64_t>& bits) {
  if (v.size() < 2) return;
  int low = v.front(), high = v.front();
  for (const int x : v) {
    low = std::min(low, x);
    high = std::max(high, x);
  }
  if (low < 0) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return;
  }
  const size_t first = static_cast<size_t>(low) / 64, words = static_cast<size_t>(high) / 64 + 1;
  if (bits.size() < words) bits.resize(words);
  for (const int x : v) bits[static_cast<size_t>(x) / 64] |= uint64_t{1} << (static_cast<unsigned>(x) % 64);
  // As many entries or fewer come back: the list keeps its storage.
  v.clear();
  for (size_t w = first; w < words; ++w) {
    for (uint64_t b = std::exchange(bits[w], 0); b != 0; b &= b - 1)
      v.push_back(static_cast<int>(w * 64 + static_cast<size_t>(std::countr_zero(b))));
  }
}

CanvasSystem& CanvasSystem::Current() {
  static CanvasSystem system;
  Engine* engine = Engine::Current();
  const uint64_t run = engine ? engine->RunId() : 0;
  if (run != system.run_id_) system.ResetForRun(run);
  return system;
}

void CanvasSystem::ResetForRun(uint64_t runId) {
  run_id_ = runId;
  whole_builds_ = 0;
  frame_ended_.Reset();
  built_version_ = 0;
  ++lists_id_;
  anchors_.clear();
  ++structure_stamp_;
  geometry_stamp_ = 0;
  geometry_full_ = true;
  walked_version_ = 0;
  moved_rects_.clear();
  resized_.clear();
  filled_geometry_ = 0;
  filled_structure_ = 0;
  sizes_structure_ = 0;
  updated_frame_ = -1;
  updating_ = false;
  rebuilding_layout_ = false;
  registered_.clear();
  ClearElementLists();
  graphics_by_canvas_.clear();
  pending_layout_.clear();
  deferred_layout_.clear();
  draw_.clear();
  draw_count_ = 0;
  toggled_.clear();
  sorted_graphics_.clear();
  draw_order_stale_ = false;
  ++draw_stamp_;
}

void CanvasSystem::RegisterCanvas(Canvas* canvas) {
  if (std::find(registered_.begin(), registered_.end(), canvas) != registered_.end()) return;
  registered_.push_back(canvas);
  Engine* engine = Engine::Current();
  if (!frame_ended_.Active() && engine) frame_ended_ = engine->FrameEnded().Subscribe({this, &CanvasSystem::OnFrameEnded});
}

void CanvasSystem::UnregisterCanvas(Canvas* canvas) {
  std::erase(registered_, canvas);
  if (registered_.empty()) frame_ended_.Reset();
}

// ---- structure ----

void CanvasSystem::EnsureStructure() {
  if (built_version_ != structure_version_) RebuildStructure();
  else if (!anchors_.empty()) RevisitAnchors();
}

void CanvasSystem::ClearElementLists() {
  nodes_.clear();
  node_components_.clear();
  canvases_.clear();
  graphics_.clear();
  filters_.clear();
  groups_.clear();
  size_watches_.clear();
  selectables_.clear();
  selectable_nodes_.clear();
  layout_groups_.clear();
  layout_parts_.clear();
}

void CanvasSystem::RebuildStructure() {
  built_version_ = structure_version_;
  ++lists_id_;
  ++structure_stamp_;
  ++whole_builds_;
  anchors_.clear();
  ClearElementLists();

  // Root canvases, in hierarchy order.
  roots_scratch_.clear();
  for (Canvas* c : registered_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots_scratch_.push_back(c);
  if (roots_scratch_.size() > 1) {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    keyed.reserve(roots_scratch_.size());
    for (Canvas* c : roots_scratch_) {
      keyed.emplace_back();
      HierarchyPath(c->gameObject(), keyed.back().first);
      keyed.back().second = c;
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) roots_scratch_[i] = keyed[i].second;
  }
  for (Canvas* root : roots_scratch_) Visit(root->gameObject(), -1, -1, -1, -1, -1);
  IndexCanvasGraphics();
  geometry_stamp_ = 0;
  geometry_full_ = true;
  SortDrawOrder();
}

void CanvasSystem::IndexCanvasGraphics() {
  // Each canvas's own graphics, in hierarchy order.
  std::vector<int>& counts = counts_scratch_;
  counts.assign(canvases_.size(), 0);
  for (const GraphicEntry& g : graphics_) ++counts[static_cast<size_t>(g.canvas)];
  int offset = 0;
  for (size_t i = 0; i < canvases_.size(); ++i) {
    canvases_[i].firstGraphic = offset;
    canvases_[i].graphicCount = 0;
    offset += counts[i];
  }
  graphics_by_canvas_.assign(graphics_.size(), 0);
  for (size_t i = 0; i < graphics_.size(); ++i) {
    CanvasEntry& c = canvases_[static_cast<size_t>(graphics_[i].canvas)];
    graphics_by_canvas_[static_cast<size_t>(c.firstGraphic + c.graphicCount++)] = static_cast<int>(i);
  }
}

// ---- subtree visits ----

int CanvasSystem::ListedNode(const RectTransform* rect) const {
  if (!rect || built_version_ != structure_version_ || rect->system_stamp_ != lists_id_) return -1;
  const int node = rect->system_node_;
  if (node < 0 || node >= static_cast<int>(nodes_.size()) || nodes_[static_cast<size_t>(node)].rect != rect) return -1;
  return node;
}

void CanvasSystem::AnchorAt(int node) {
  if (built_version_ != structure_version_) return;  // a whole rebuild is coming anyway
  if (node < 0) {
    NoteStructureChanged();
    return;
  }
  anchors_.push_back(node);
}

int CanvasSystem::ListedAncestor(const GameObject* object) const {
  for (const GameObject* o = object; o; o = o->parent())
    if (const int node = ListedNode(AsRectTransform(o->transform())); node >= 0) return node;
  return -1;
}

void CanvasSystem::NoteHierarchyChanged(const RectTransform& rect) {
  CanvasSystem& system = Current();
  if (system.built_version_ != system.structure_version_) return;
  const int node = system.ListedNode(&rect);
  const GameObject* object = rect.gameObject();
  const int above = object ? system.ListedAncestor(object->parent()) : -1;
  if (node >= 0) system.AnchorAt(system.nodes_[static_cast<size_t>(node)].parent);  // where it was
  // Where it is; one with no listed rect above it is on no canvas, but an enabled canvas it carries is a
  // root canvas now, whose place among the roots only a whole rebuild finds.
  // Likewise a root canvas an unlisted subtree carries onto a canvas is a root no longer.
  if (above >= 0) {
    if (node < 0 && object && system.CarriesRootCanvas(*object)) NoteStructureChanged();
    else system.AnchorAt(above);
  } else if (node >= 0 && system.HoldsCanvas(node)) {
    NoteStructureChanged();
  }
}

bool CanvasSystem::HoldsCanvas(int node) const {
  const Node& n = nodes_[static_cast<size_t>(node)];
  const int stop = n.end < static_cast<int>(nodes_.size()) ? nodes_[static_cast<size_t>(n.end)].first[kCanvasList]
                                                           : static_cast<int>(canvases_.size());
  return stop > n.first[kCanvasList];
}

bool CanvasSystem::CarriesRootCanvas(const GameObject& object) const {
  for (const CanvasEntry& c : canvases_) {
    if (!c.root) continue;
    for (const GameObject* o = c.canvas->gameObject()->parent(); o; o = o->parent())
      if (o == &object) return true;
  }
  return false;
}

void CanvasSystem::NoteRectDestroyed(const RectTransform& rect) {
  CanvasSystem& system = Current();
  const int node = system.ListedNode(&rect);
  if (node >= 0) system.AnchorAt(system.nodes_[static_cast<size_t>(node)].parent);
}

void CanvasSystem::NoteGraphicDestroyed(const Graphic& graphic) {
  CanvasSystem& system = Current();
  if (system.built_version_ != system.structure_version_) return;
  const int index = graphic.system_index_;
  if (graphic.system_stamp_ == system.lists_id_ && index >= 0 && index < static_cast<int>(system.graphics_.size()) &&
      system.graphics_[static_cast<size_t>(index)].graphic == &graphic)
    system.AnchorAt(system.graphics_[static_cast<size_t>(index)].node);
  // A graphic the lists never held changes nothing in them.
}

void CanvasSystem::NoteCanvasChanged(const Canvas& canvas) {
  CanvasSystem& system = Current();
  if (system.built_version_ != system.structure_version_) return;
  const GameObject* object = canvas.gameObject();
  const int node = object ? system.ListedNode(AsRectTransform(object->transform())) : -1;
  // A root canvas's place among the roots is only found by a whole rebuild.
  if (node < 0 || system.nodes_[static_cast<size_t>(node)].parent < 0 || canvas.isRootCanvas()) {
    NoteStructureChanged();
    return;
  }
  system.AnchorAt(node);
}

size_t CanvasSystem::ListSize(int list) const {
  switch (list) {
    case kCanvasList: return canvases_.size();
    case kGraphicList: return graphics_.size();
    case kFilterList: return filters_.size();
    case kGroupList: return groups_.size();
    case kSizeList: return size_watches_.size();
    case kSelectableList: return selectables_.size();
    case kLayoutGroupList: return layout_groups_.size();
    case kPartList: return layout_parts_.size();
    default: return node_components_.size();
  }
}

void CanvasSystem::RevisitAnchors() {
  const bool sizesCurrent = sizes_structure_ == structure_stamp_;
  ++structure_stamp_;
  // Outermost first in node order; an anchor inside another one's subtree is visited with it.
  detail::SortUniqueIndices(anchors_, index_bits_);
  size_t kept = 0;
  for (size_t i = 0; i < anchors_.size(); ++i) {
    const int a = anchors_[i];
    if (kept > 0 && a < nodes_[static_cast<size_t>(anchors_[kept - 1])].end) continue;
    anchors_[kept++] = a;
  }
  anchors_.resize(kept);
  // NOTE: last first, so that a splice moves only what lies behind it and the earlier anchors keep their
  // indices.
  bool local = true;
  shifted_depths_from_ = std::numeric_limits<int>::max();
  for (size_t i = anchors_.size(); i-- > 0;) {
    const int anchor = anchors_[i];
    const Node& n = nodes_[static_cast<size_t>(anchor)];
    if (!AsRectTransform(n.object->transform())) {  // its rect was replaced by a plain transform
      anchors_.clear();
      NoteStructureChanged();
      RebuildStructure();
      return;
    }
    local = Splice(anchor, local) && local;
  }
  if (local && walked_version_ >= walk_version_) {
    // Each graphic's canvas range and the sort hold, and each block's entries are numbered in the room
    // its splice made; the visited rects are refreshed with what lies below them. The toggles still to
    // take (a toggle inside a block is read again harmlessly) are numbered at the next draw-order use.
    // Only the visited blocks can hold a new size watch or a size that changed while unlisted.
    if (sizesCurrent) {
      for (const int anchor : anchors_)
        for (int i = anchor; i < nodes_[static_cast<size_t>(anchor)].end; ++i) resized_.push_back(i);
      sizes_structure_ = structure_stamp_;
    }
    anchors_.clear();
    // The items a splice moved kept their graphics, whose depths are written now that every one listed
    // is alive.
    for (size_t r = static_cast<size_t>(std::min<int>(shifted_depths_from_, static_cast<int>(draw_count_))); r < draw_count_; ++r)
      draw_[r].graphic->depth_ = static_cast<int>(r);
    filled_structure_ = 0;
    ++geometry_version_;
    return;
  }
  anchors_.clear();
  moved_rects_.clear();
  IndexCanvasGraphics();
  SortDrawOrder();
  NoteGeometryChanged();
}

namespace {

// Moves the block [appended, size) of `list` to `start` in place of [start, stop). What lies between them
// moves once, by the change in size; a block that grows first steps out of its way.
template <class T>
void MoveBlock(std::vector<T>& list, size_t start, size_t stop, size_t appended) {
  const size_t removed = stop - start, added = list.size() - appended;
  const auto at = [&list](size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
  if (added > removed) {
    const size_t grow = added - removed;
    list.resize(list.size() + grow);
    std::move_backward(at(appended), at(appended + added), at(appended + added + grow));
    std::move_backward(at(stop), at(appended), at(appended + grow));
    std::move(at(appended + grow), at(appended + grow + added), at(start));
  } else {
    std::move(at(appended), at(appended + added), at(start));
    if (added < removed) std::move(at(stop), at(appended), at(start + added));
  }
  list.resize(appended + added - removed);
}

// Adds `delta` to each value in [first, last) that is at or past `from`: eight at a time, a count the
// compiler turns into vector operations.
void ShiftIndicesFrom(int* first, int* last, int from, int delta) {
  for (; last - first >= 8; first += 8)
    for (int k = 0; k < 8; ++k) first[k] += first[k] >= from ? delta : 0;
  for (; first < last; ++first) *first += *first >= from ? delta : 0;
}

// Puts first, first + 1, ..., first + added - 1 in place of v[pos, pos + removed), and moves every other
// value at or past `stop` (one past the replaced entries) by the change in count.
void ReplaceIndexRun(std::vector<int>& v, size_t pos, int removed, int first, int added, int stop) {
  const int delta = added - removed;
  const auto at = [&v](size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
  const size_t behind = pos + static_cast<size_t>(removed);
  if (delta > 0) {
    v.resize(v.size() + static_cast<size_t>(delta));
    std::move_backward(at(behind), at(v.size() - static_cast<size_t>(delta)), v.end());
  } else if (delta < 0) {
    std::move(at(behind), v.end(), at(pos + static_cast<size_t>(added)));
    v.resize(v.size() - static_cast<size_t>(-delta));
  }
  for (int k = 0; k < added; ++k) v[pos + static_cast<size_t>(k)] = first + k;
  if (delta == 0) return;
  ShiftIndicesFrom(v.data(), v.data() + pos, stop, delta);
  ShiftIndicesFrom(v.data() + pos + static_cast<size_t>(added), v.data() + v.size(), stop, delta);
}

// Renames kept indices after [start, stop) was replaced by a block `delta` longer: those behind it move,
// those inside it are dropped (the splice lists the block's own again).
void RenumberAround(std::vector<int>& v, int start, int stop, int delta) {
  size_t kept = 0;
  for (const int x : v)
    if (x < start) v[kept++] = x;
    else if (x >= stop) v[kept++] = x + delta;
  v.resize(kept);
}

}  // namespace

bool CanvasSystem::Splice(int anchor, bool keepOrder) {
  const Node old = nodes_[static_cast<size_t>(anchor)];
  const int oldEnd = old.end;
  const bool last = oldEnd >= static_cast<int>(nodes_.size());
  int start[kListCount], stop[kListCount], appended[kListCount], delta[kListCount];
  for (int k = 0; k < kListCount; ++k) {
    start[k] = old.first[k];
    stop[k] = last ? static_cast<int>(ListSize(k)) : nodes_[static_cast<size_t>(oldEnd)].first[k];
    appended[k] = static_cast<int>(ListSize(k));
  }
  const int appendedNode = static_cast<int>(nodes_.size());
  // The subtree as it is now, after the lists' end; its links to what lies outside it are the old ones.
  if (!AppendReordered(anchor))
    Visit(old.object, old.parent, old.inCanvas, old.inFilterHead, old.inGroupHead, old.inClipNode, /*link=*/false);
  const int addedNodes = static_cast<int>(nodes_.size()) - appendedNode;
  const int nodeDelta = addedNodes - (oldEnd - anchor);
  bool moved = nodeDelta != 0;
  for (int k = 0; k < kListCount; ++k) {
    delta[k] = (static_cast<int>(ListSize(k)) - appended[k]) - (stop[k] - start[k]);
    moved = moved || delta[k] != 0;
  }
  // A block that holds no canvas before or after keeps every canvas entry: its graphics are all of the
  // canvas above it and lie side by side in that canvas's run of the draw order, so the sort holds with
  // the block's new entries in place of the old ones.
  const bool sameCanvases = start[kCanvasList] == stop[kCanvasList] && delta[kCanvasList] == 0 && old.inCanvas >= 0;
  const bool local = sameCanvases && (!moved || keepOrder);
  // The draw order's lists are read only while every splice of the round kept them.
  const bool ordered = local && keepOrder;
  OrderSpan span;
  if (ordered) span = FindOrderSpan(old.inCanvas, start[kGraphicList], stop[kGraphicList]);
  // The new block's indices run from the lists' old ends (and point outside it only to ancestors); what
  // lies behind the old block moves by the change in size.
  const auto newNode = [&](int x) { return x >= appendedNode ? x - appendedNode + anchor : x; };
  const auto oldNode = [&](int x) { return x + (x > anchor ? nodeDelta : 0); };
  const auto newIn = [&](int list, int x) { return x >= appended[list] ? x - appended[list] + start[list] : x; };
  const auto oldIn = [&](int list, int x) { return x < start[list] ? x : x + delta[list]; };

  MoveBlock(nodes_, static_cast<size_t>(anchor), static_cast<size_t>(oldEnd), static_cast<size_t>(appendedNode));
  MoveBlock(canvases_, static_cast<size_t>(start[kCanvasList]), static_cast<size_t>(stop[kCanvasList]), static_cast<size_t>(appended[kCanvasList]));
  MoveBlock(graphics_, static_cast<size_t>(start[kGraphicList]), static_cast<size_t>(stop[kGraphicList]), static_cast<size_t>(appended[kGraphicList]));
  MoveBlock(filters_, static_cast<size_t>(start[kFilterList]), static_cast<size_t>(stop[kFilterList]), static_cast<size_t>(appended[kFilterList]));
  MoveBlock(groups_, static_cast<size_t>(start[kGroupList]), static_cast<size_t>(stop[kGroupList]), static_cast<size_t>(appended[kGroupList]));
  MoveBlock(size_watches_, static_cast<size_t>(start[kSizeList]), static_cast<size_t>(stop[kSizeList]), static_cast<size_t>(appended[kSizeList]));
  MoveBlock(selectables_, static_cast<size_t>(start[kSelectableList]), static_cast<size_t>(stop[kSelectableList]), static_cast<size_t>(appended[kSelectableList]));
  MoveBlock(selectable_nodes_, static_cast<size_t>(start[kSelectableList]), static_cast<size_t>(stop[kSelectableList]), static_cast<size_t>(appended[kSelectableList]));
  MoveBlock(layout_groups_, static_cast<size_t>(start[kLayoutGroupList]), static_cast<size_t>(stop[kLayoutGroupList]), static_cast<size_t>(appended[kLayoutGroupList]));
  MoveBlock(layout_parts_, static_cast<size_t>(start[kPartList]), static_cast<size_t>(stop[kPartList]), static_cast<size_t>(appended[kPartList]));
  MoveBlock(node_components_, static_cast<size_t>(start[kComponentList]), static_cast<size_t>(stop[kComponentList]), static_cast<size_t>(appended[kComponentList]));

  // The new block always; what follows it only where a size changed; the ancestors' links around it.
  const int blockEnd = anchor + addedNodes;
  const bool nodesMoved = nodeDelta != 0;
  for (int i = anchor; i < blockEnd; ++i) {
    Node& n = nodes_[static_cast<size_t>(i)];
    n.parent = newNode(n.parent);
    n.firstChild = newNode(n.firstChild);
    n.lastChild = newNode(n.lastChild);
    n.nextSibling = newNode(n.nextSibling);
    n.end = newNode(n.end);
    n.clipNode = newNode(n.clipNode);
    n.inClipNode = newNode(n.inClipNode);
    n.rect->system_node_ = i;
    n.rect->system_stamp_ = lists_id_;
    n.inCanvas = newIn(kCanvasList, n.inCanvas);
    n.inFilterHead = newIn(kFilterList, n.inFilterHead);
    n.inGroupHead = newIn(kGroupList, n.inGroupHead);
    n.filterHead = newIn(kFilterList, n.filterHead);
    n.groupHead = newIn(kGroupList, n.groupHead);
    for (int k = 0; k < kListCount; ++k) n.first[k] = newIn(k, n.first[k]);
    n.firstPart = newIn(kPartList, n.firstPart);
    n.firstComponent = newIn(kComponentList, n.firstComponent);
    // A rect that kept its geometry is marked by any change of its values or parent since it was computed.
    if (n.geometry == 0) n.rect->geometry_dirty_ = true;
  }
  if (moved) {
    // Behind the block every index moves by its list's change in size (most by none), in one pass: the
    // starts by additions of a local copy of the changes (no node can overlap it), the links to nodes
    // only where the nodes moved (a link behind the anchor names a node behind the old block).
    struct Shift {
      int by[kListCount];
    } shift;
    std::copy(delta, delta + kListCount, shift.by);
    const bool canvasesMoved = delta[kCanvasList] != 0, filtersMoved = delta[kFilterList] != 0,
               groupsMoved = delta[kGroupList] != 0;
    const int size = static_cast<int>(nodes_.size());
    for (int i = blockEnd; i < size; ++i) {
      Node& n = nodes_[static_cast<size_t>(i)];
      // Each start is at or past the old block's end; written out per list, as straight-line code.
      [&]<size_t... K>(std::index_sequence<K...>) { ((n.first[K] += shift.by[K]), ...); }(std::make_index_sequence<kListCount>{});
      n.firstPart += shift.by[kPartList];
      n.firstComponent += shift.by[kComponentList];
      if (nodesMoved) {
        n.parent = oldNode(n.parent);
        n.firstChild = oldNode(n.firstChild);
        n.lastChild = oldNode(n.lastChild);
        n.nextSibling = oldNode(n.nextSibling);
        n.end += nodeDelta;  // past the node itself
        n.clipNode = oldNode(n.clipNode);
        n.inClipNode = oldNode(n.inClipNode);
        n.rect->system_node_ = i;
      }
      if (canvasesMoved) n.inCanvas = oldIn(kCanvasList, n.inCanvas);
      if (filtersMoved) {
        n.inFilterHead = oldIn(kFilterList, n.inFilterHead);
        n.filterHead = oldIn(kFilterList, n.filterHead);
      }
      if (groupsMoved) {
        n.inGroupHead = oldIn(kGroupList, n.inGroupHead);
        n.groupHead = oldIn(kGroupList, n.groupHead);
      }
    }
  }
  nodes_[static_cast<size_t>(anchor)].nextSibling = oldNode(old.nextSibling);
  for (int p = old.parent; p >= 0; p = nodes_[static_cast<size_t>(p)].parent) {
    Node& n = nodes_[static_cast<size_t>(p)];
    n.lastChild = oldNode(n.lastChild);
    n.nextSibling = oldNode(n.nextSibling);
    n.end = oldNode(n.end);
  }
  // Each list's entries from the block on: the block's own, then (when the nodes or the entries they
  // point to moved) the rest.
  const auto each = [&](int list, size_t size, bool tail, auto&& fix) {
    const int blockStop = stop[list] + delta[list];
    for (int i = start[list]; i < blockStop; ++i) fix(i, std::true_type{});
    if (tail)
      for (int i = blockStop; i < static_cast<int>(size); ++i) fix(i, std::false_type{});
  };
  each(kCanvasList, canvases_.size(), nodesMoved || delta[kCanvasList] != 0, [&](int i, auto fresh) {
    CanvasEntry& c = canvases_[static_cast<size_t>(i)];
    c.node = fresh ? newNode(c.node) : oldNode(c.node);
    c.canvas->system_index_ = i;
    c.canvas->system_stamp_ = lists_id_;
  });
  each(kGraphicList, graphics_.size(), false, [&](int i, auto) {
    GraphicEntry& g = graphics_[static_cast<size_t>(i)];
    g.node = newNode(g.node);
    g.canvas = newIn(kCanvasList, g.canvas);
    g.graphic->system_index_ = i;
    g.graphic->system_stamp_ = lists_id_;
  });
  // Behind the block each part only where its own list moved: the graphics' own indices are the costly
  // part (a read of every graphic).
  {
    const bool canvasesMoved = delta[kCanvasList] != 0, graphicsMoved = delta[kGraphicList] != 0;
    const int size = static_cast<int>(graphics_.size());
    for (int i = stop[kGraphicList] + delta[kGraphicList]; i < size && (nodesMoved || canvasesMoved || graphicsMoved); ++i) {
      GraphicEntry& g = graphics_[static_cast<size_t>(i)];
      g.node = oldNode(g.node);
      if (canvasesMoved) g.canvas = oldIn(kCanvasList, g.canvas);
      if (graphicsMoved) g.graphic->system_index_ = i;
    }
  }
  // The filter and group chains: each entry's node and the next entry up its chain.
  const auto chain = [&](int list, auto& entries) {
    each(list, entries.size(), nodesMoved || delta[list] != 0, [&](int i, auto fresh) {
      auto& e = entries[static_cast<size_t>(i)];
      e.node = fresh ? newNode(e.node) : oldNode(e.node);
      e.next = fresh ? newIn(list, e.next) : oldIn(list, e.next);
    });
  };
  chain(kFilterList, filters_);
  chain(kGroupList, groups_);
  each(kSizeList, size_watches_.size(), nodesMoved, [&](int i, auto fresh) {
    int& n = size_watches_[static_cast<size_t>(i)].node;
    n = fresh ? newNode(n) : oldNode(n);
  });
  each(kSelectableList, selectable_nodes_.size(), nodesMoved, [&](int i, auto fresh) {
    int& n = selectable_nodes_[static_cast<size_t>(i)];
    n = fresh ? newNode(n) : oldNode(n);
  });
  if (!local) return false;
  // Each graphic of the block is still of the canvas above the anchor; only the block's own graphics and
  // rects need looking at, and behind the block the entries keep their values under new indices.
  const int graphicsStop = stop[kGraphicList] + delta[kGraphicList];
  for (int i = start[kGraphicList]; i < graphicsStop; ++i) {
    GraphicEntry& g = graphics_[static_cast<size_t>(i)];
    g.live = g.graphic->isActiveAndEnabled();
    if (!g.live) g.graphic->depth_stamp_ = 0;  // a fresh entry does not know the place it had
  }
  // The block's items give way to room for its live entries, which are numbered into it now, so that the
  // splices after this one in the round see every listed entry numbered.
  if (ordered) {
    ShiftDrawOrder(span, old.inCanvas, start[kGraphicList], stop[kGraphicList] - start[kGraphicList],
                   graphicsStop - start[kGraphicList]);
    int rank = span.rank;
    for (int i = start[kGraphicList]; i < graphicsStop; ++i) PlaceInDrawOrder(graphics_[static_cast<size_t>(i)], rank);
  }
  if (moved) {
    RenumberAround(toggled_, start[kGraphicList], stop[kGraphicList], delta[kGraphicList]);
    RenumberAround(moved_rects_, anchor, oldEnd, nodeDelta);
    RenumberAround(resized_, anchor, oldEnd, nodeDelta);
  }
  for (int i = anchor; i < blockEnd; ++i)
    if (nodes_[static_cast<size_t>(i)].rect->geometry_dirty_) moved_rects_.push_back(i);
  return true;
}

bool CanvasSystem::AppendReordered(int anchor) {
  // A subtree whose only change is the order of the anchor's children (a pooled item sent to the back of
  // its row) is its old nodes and entries again, each child's block in its new place: copied after the
  // lists' end as a visit would append them, without asking every component for its roles again. Any
  // other change (a component, a child rect or a grandchild's order, a canvas) leaves it to the visit.
  const Node& a = nodes_[static_cast<size_t>(anchor)];
  const int stopNode = a.end;
  const bool last = stopNode >= static_cast<int>(nodes_.size());
  const auto listStop = [&](int k) { return last ? static_cast<int>(ListSize(k)) : nodes_[static_cast<size_t>(stopNode)].first[k]; };
  if (listStop(kCanvasList) != a.first[kCanvasList]) return false;
  // Nor one now: a canvas enabled in it since is listed by the visit.
  for (const Canvas* c : registered_) {
    const GameObject* o = c->gameObject();
    const int node = o && c->isActiveAndEnabled() ? ListedNode(AsRectTransform(o->transform())) : -1;
    if (node >= anchor && node < stopNode) return false;
  }
  // Every node holds the components and the child rects it was listed with; the anchor's children may
  // come in another order.
  std::vector<int>& children = counts_scratch_;
  children.clear();
  for (int i = anchor; i < stopNode; ++i) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    if (ObjectListing(*n.object) != i || AsRectTransform(n.object->transform()) != n.rect) return false;
    int listed = n.firstChild, count = 0;
    for (int c = 0; c < n.object->childCount(); ++c) {
      const int child = ListedNode(AsRectTransform(n.object->GetChild(c)->transform()));
      if (child < 0 && !AsRectTransform(n.object->GetChild(c)->transform())) continue;  // ends the UI tree
      if (child < 0 || nodes_[static_cast<size_t>(child)].parent != i) return false;
      if (i == anchor) children.push_back(child);
      else if (child != listed) return false;
      else listed = nodes_[static_cast<size_t>(listed)].nextSibling;
      ++count;
    }
    if (i != anchor && listed >= 0) return false;
    if (i == anchor) {
      for (int c = n.firstChild; c >= 0; c = nodes_[static_cast<size_t>(c)].nextSibling) --count;
      if (count != 0) return false;
    }
  }
  // Segments in their new order: the anchor alone, then each child's block. Per segment and per
  // dimension (the nodes, then each list): its old start, old end and new start.
  constexpr int kDims = 1 + kListCount, kStride = 3 * kDims;
  const size_t segments = children.size() + 1;
  children.resize(segments + segments * kStride);
  int* const seg = children.data() + segments;
  const auto oldStart = [&](int s, int d) -> int& { return seg[s * kStride + 3 * d]; };
  const auto oldEnd = [&](int s, int d) -> int& { return seg[s * kStride + 3 * d + 1]; };
  const auto newStart = [&](int s, int d) -> int& { return seg[s * kStride + 3 * d + 2]; };
  const auto firstOf = [&](int node, int k) { return node >= stopNode ? listStop(k) : nodes_[static_cast<size_t>(node)].first[k]; };
  int cursor[kDims];
  cursor[0] = static_cast<int>(nodes_.size());
  for (int k = 0; k < kListCount; ++k) cursor[1 + k] = static_cast<int>(ListSize(k));
  for (int s = 0; s < static_cast<int>(segments); ++s) {
    const int from = s == 0 ? anchor : children[static_cast<size_t>(s - 1)];
    const int to = s == 0 ? anchor + 1 : nodes_[static_cast<size_t>(from)].end;
    oldStart(s, 0) = from;
    oldEnd(s, 0) = to;
    for (int k = 0; k < kListCount; ++k) {
      oldStart(s, 1 + k) = firstOf(from, k);
      oldEnd(s, 1 + k) = firstOf(to, k);
    }
    for (int d = 0; d < kDims; ++d) {
      newStart(s, d) = cursor[d];
      cursor[d] += oldEnd(s, d) - oldStart(s, d);
    }
  }
  // An index a node or entry of segment s holds: into its own segment, into the anchor's, or outside.
  const auto remap = [&](int s, int d, int x) {
    if (x >= oldStart(s, d) && x < oldEnd(s, d)) return x - oldStart(s, d) + newStart(s, d);
    if (x >= oldStart(0, d) && x < oldEnd(0, d)) return x - oldStart(0, d) + newStart(0, d);
    return x;
  };
  for (int s = 0; s < static_cast<int>(segments); ++s) {
    const int nodeShift = newStart(s, 0) - oldStart(s, 0);
    for (int i = oldStart(s, 0); i < oldEnd(s, 0); ++i) {
      nodes_.push_back(nodes_[static_cast<size_t>(i)]);
      Node& n = nodes_.back();
      n.parent = remap(s, 0, n.parent);
      n.inFilterHead = remap(s, 1 + kFilterList, n.inFilterHead);
      n.inGroupHead = remap(s, 1 + kGroupList, n.inGroupHead);
      n.inClipNode = remap(s, 0, n.inClipNode);
      n.filterHead = remap(s, 1 + kFilterList, n.filterHead);
      n.groupHead = remap(s, 1 + kGroupList, n.groupHead);
      n.clipNode = remap(s, 0, n.clipNode);
      // A node's starts lie in its own segment (one past its last entry is its segment's end at most).
      for (int k = 0; k < kListCount; ++k) n.first[k] += newStart(s, 1 + k) - oldStart(s, 1 + k);
      n.firstPart += newStart(s, 1 + kPartList) - oldStart(s, 1 + kPartList);
      n.firstComponent += newStart(s, 1 + kComponentList) - oldStart(s, 1 + kComponentList);
      if (s == 0) continue;  // the anchor's links are made below
      n.end += nodeShift;
      if (n.firstChild >= 0) n.firstChild += nodeShift;
      if (n.lastChild >= 0) n.lastChild += nodeShift;
      if (n.nextSibling >= 0 && i != oldStart(s, 0)) n.nextSibling += nodeShift;
    }
    const auto copy = [&](auto& list, int k, auto&& fix) {
      for (int i = oldStart(s, 1 + k); i < oldEnd(s, 1 + k); ++i) {
        list.push_back(list[static_cast<size_t>(i)]);
        fix(list.back());
      }
    };
    copy(graphics_, kGraphicList, [&](GraphicEntry& g) {
      g.node = remap(s, 0, g.node);
      g.drawIndex = -1;  // as a visit lists it
      g.live = false;
      g.filledFrom = 0;
    });
    copy(filters_, kFilterList, [&](FilterEntry& f) {
      f.node = remap(s, 0, f.node);
      f.next = remap(s, 1 + kFilterList, f.next);
    });
    copy(groups_, kGroupList, [&](GroupEntry& g) {
      g.node = remap(s, 0, g.node);
      g.next = remap(s, 1 + kGroupList, g.next);
    });
    copy(size_watches_, kSizeList, [&](SizeWatch& w) { w.node = remap(s, 0, w.node); });
    copy(selectables_, kSelectableList, [](Selectable*) {});
    copy(selectable_nodes_, kSelectableList, [&](int& node) { node = remap(s, 0, node); });
    copy(layout_groups_, kLayoutGroupList, [](LayoutGroup*) {});
    copy(layout_parts_, kPartList, [](LayoutPart&) {});
    copy(node_components_, kComponentList, [](SeenComponent&) {});
  }
  // The anchor's children in their new order; the anchor's own sibling link is the splice's to make.
  Node& n = nodes_[static_cast<size_t>(newStart(0, 0))];
  n.end = cursor[0];
  n.nextSibling = -1;
  n.firstChild = segments > 1 ? newStart(1, 0) : -1;
  n.lastChild = segments > 1 ? newStart(static_cast<int>(segments) - 1, 0) : -1;
  for (int s = 1; s < static_cast<int>(segments); ++s)
    nodes_[static_cast<size_t>(newStart(s, 0))].nextSibling = s + 1 < static_cast<int>(segments) ? newStart(s + 1, 0) : -1;
  return true;
}

CanvasSystem::OrderSpan CanvasSystem::FindOrderSpan(int canvas, int first, int stop) const {
  // A run of the sorted list, like a canvas's range of its own graphics, is in entry order.
  OrderSpan s;
  const int run = canvas_run_[static_cast<size_t>(canvas)];
  const auto sortedFrom = sorted_graphics_.begin() + (run > 0 ? run_starts_[static_cast<size_t>(run - 1)] : 0);
  const auto sortedTo = sorted_graphics_.begin() + run_starts_[static_cast<size_t>(run)];
  s.sorted = static_cast<int>(std::lower_bound(sortedFrom, sortedTo, first) - sorted_graphics_.begin());
  const CanvasEntry& c = canvases_[static_cast<size_t>(canvas)];
  const auto ownFrom = graphics_by_canvas_.begin() + c.firstGraphic;
  s.byCanvas = static_cast<int>(std::lower_bound(ownFrom, ownFrom + c.graphicCount, first) - graphics_by_canvas_.begin());
  for (int i = first; i < stop; ++i) s.drawn += graphics_[static_cast<size_t>(i)].drawIndex >= 0;
  for (int p = s.sorted; p-- > 0;) {
    const GraphicEntry& g = graphics_[static_cast<size_t>(sorted_graphics_[static_cast<size_t>(p)])];
    if (g.drawIndex >= 0) {
      s.rank = g.drawIndex + 1;
      break;
    }
  }
  return s;
}

void CanvasSystem::ShiftDrawOrder(const OrderSpan& s, int canvas, int first, int removed, int added) {
  const int stop = first + removed, delta = added - removed;
  // With as many entries as before, the new ones take the old ones' indices and places.
  if (delta != 0) {
    ReplaceIndexRun(sorted_graphics_, static_cast<size_t>(s.sorted), removed, first, added, stop);
    ReplaceIndexRun(graphics_by_canvas_, static_cast<size_t>(s.byCanvas), removed, first, added, stop);
    for (size_t r = static_cast<size_t>(canvas_run_[static_cast<size_t>(canvas)]); r < run_starts_.size(); ++r) run_starts_[r] += delta;
    canvases_[static_cast<size_t>(canvas)].graphicCount += delta;
    for (size_t c = static_cast<size_t>(canvas) + 1; c < canvases_.size(); ++c) canvases_[c].firstGraphic += delta;
    sorted_place_.resize(graphics_.size());
    for (size_t p = 0; p < sorted_graphics_.size(); ++p) sorted_place_[static_cast<size_t>(sorted_graphics_[p])] = static_cast<int>(p);
    // Every item's entry index behind the block moves.
    ShiftIndicesFrom(draw_entries_.data(), draw_entries_.data() + draw_count_, stop, delta);
  }
  // The block's items give way to room for its live entries.
  int drawnNow = 0;
  for (int i = first; i < first + added; ++i) drawnNow += graphics_[static_cast<size_t>(i)].live;
  if (draw_.size() < graphics_.size()) {
    draw_.resize(graphics_.size());
    draw_entries_.resize(graphics_.size());
  }
  ShiftDrawTail(s.rank + s.drawn, s.rank + drawnNow, /*depths=*/false);
  draw_.resize(graphics_.size());
  draw_entries_.resize(graphics_.size());
  if (s.drawn != drawnNow) shifted_depths_from_ = std::min(shifted_depths_from_, s.rank);
}

void CanvasSystem::Visit(GameObject* object, int parentNode, int canvas, int filterHead, int groupHead, int clipNode,
                         bool link) {
  RectTransform* rect = AsRectTransform(object->transform());
  if (!rect) return;  // a plain transform ends the UI tree
  const int node = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  {
    Node& n = nodes_.back();
    n.rect = rect;
    n.object = object;
    n.parent = parentNode;
    n.inCanvas = canvas;
    n.inFilterHead = filterHead;
    n.inGroupHead = groupHead;
    n.inClipNode = clipNode;
    for (int k = 0; k < kListCount; ++k) n.first[k] = static_cast<int>(ListSize(k));
    // A rect the lists held already keeps the geometry it had (a subtree visit appends its new nodes
    // behind the old ones, so its old node is still in place).
    const int was = rect->system_node_;
    // A root's geometry is read from its transform, another's from its parent's: it carries over only
    // when it stays what it was.
    if (rect->system_stamp_ == lists_id_ && was >= 0 && was < node && nodes_[static_cast<size_t>(was)].rect == rect &&
        (nodes_[static_cast<size_t>(was)].parent < 0) == (parentNode < 0))
      static_cast<NodeGeometry&>(n) = nodes_[static_cast<size_t>(was)];
  }
  rect->system_node_ = node;
  rect->system_stamp_ = lists_id_;
  if (parentNode >= 0 && link) {
    Node& p = nodes_[static_cast<size_t>(parentNode)];
    if (p.lastChild >= 0) nodes_[static_cast<size_t>(p.lastChild)].nextSibling = node;
    else p.firstChild = node;
    p.lastChild = node;
  }

  const size_t count = object->componentCount();
  roles_scratch_.resize(count);
  for (size_t i = 0; i < count; ++i) roles_scratch_[i] = ComponentRoles::Of(object->GetComponentAt(i));
  const ComponentRoles* roles = roles_scratch_.data();  // the children reuse it once this object is done
  for (size_t i = 0; i < count; ++i) {
    Canvas* c = roles[i].canvas;
    if (!c || !c->isActiveAndEnabled()) continue;
    CanvasEntry entry;
    entry.canvas = c;
    entry.node = node;
    entry.root = canvas < 0;
    if (entry.root || c->overrideSorting()) {
      entry.layer = c->sortingLayerID();
      entry.order = c->sortingOrder();
    } else {
      entry.layer = canvases_[static_cast<size_t>(canvas)].layer;
      entry.order = canvases_[static_cast<size_t>(canvas)].order;
    }
    c->system_index_ = static_cast<int>(canvases_.size());
    c->system_stamp_ = lists_id_;
    canvases_.push_back(entry);
    canvas = c->system_index_;
    // Raycast filters above a canvas that overrides sorting do not reach below it.
    if (!entry.root && c->overrideSorting()) filterHead = -1;
    break;
  }
  // This object's filters and groups come first in its chains, in component order.
  for (size_t i = count; i-- > 0;) {
    const ComponentRoles& r = roles[i];
    if (r.filter) {
      FilterEntry entry;
      entry.filter = r.filter;
      entry.group = r.group;
      entry.mask = r.mask;
      entry.node = node;
      entry.next = filterHead;
      filterHead = static_cast<int>(filters_.size());
      filters_.push_back(entry);
    }
    if (r.group) {
      groups_.push_back({r.group, node, groupHead});
      groupHead = static_cast<int>(groups_.size()) - 1;
    }
    if (r.mask && r.mask->isActiveAndEnabled()) clipNode = node;
  }
  const int firstPart = static_cast<int>(layout_parts_.size());
  const int firstComponent = static_cast<int>(node_components_.size());
  for (size_t i = 0; i < count; ++i) {
    const ComponentRoles& r = roles[i];
    Component* c = object->GetComponentAt(i);
    node_components_.push_back({c, &typeid(*c)});
    if (r.layoutElement || r.layoutController || r.layoutIgnorer) layout_parts_.push_back(LayoutPart::Of(c));
    if (Graphic* g = r.graphic; g && canvas >= 0) {
      g->system_index_ = static_cast<int>(graphics_.size());
      g->system_stamp_ = lists_id_;
      graphics_.push_back({g, node, canvas, -1});
    }
    if (r.selectable) {
      selectables_.push_back(r.selectable);
      selectable_nodes_.push_back(node);
    }
    if (r.layoutGroup) layout_groups_.push_back(r.layoutGroup);
    if (r.sizeHandler) size_watches_.push_back({node, r.sizeHandler});
  }
  Node& n = nodes_[static_cast<size_t>(node)];
  n.firstPart = firstPart;
  n.partCount = static_cast<int>(layout_parts_.size()) - firstPart;
  n.filterHead = filterHead;
  n.groupHead = groupHead;
  n.clipNode = clipNode;
  n.firstComponent = firstComponent;
  n.componentCount = static_cast<int>(count);
  n.componentsSeen = GameObject::ComponentsSerial();
  for (int i = 0; i < object->childCount(); ++i) Visit(object->GetChild(i), node, canvas, filterHead, groupHead, clipNode);
  nodes_[static_cast<size_t>(node)].end = static_cast<int>(nodes_.size());
}

void CanvasSystem::SortDrawOrder() {
  // Back to front is sorting layer, sorting order, then hierarchy order (the entry index). Every graphic of
  // a canvas shares its canvas's key, so the few canvases are ordered by key and the graphics are dealt
  // into their key's run in entry order: linear in the graphics, no comparison sort over them.
  const size_t canvasCount = canvases_.size();
  canvas_by_key_.resize(canvasCount);
  for (size_t i = 0; i < canvasCount; ++i) canvas_by_key_[i] = static_cast<int>(i);
  // Insertion: the canvases come in hierarchy order, mostly in key order already.
  const auto keyLess = [this](int a, int b) {
    const CanvasEntry& ca = canvases_[static_cast<size_t>(a)];
    const CanvasEntry& cb = canvases_[static_cast<size_t>(b)];
    return ca.layer != cb.layer ? ca.layer < cb.layer : ca.order < cb.order;
  };
  for (size_t i = 1; i < canvasCount; ++i) {
    const int c = canvas_by_key_[i];
    size_t j = i;
    for (; j > 0 && keyLess(c, canvas_by_key_[j - 1]); --j) canvas_by_key_[j] = canvas_by_key_[j - 1];
    canvas_by_key_[j] = c;
  }
  // Each canvas's run: canvases of equal keys share one, so their graphics interleave in entry order.
  canvas_run_.resize(canvasCount);
  run_starts_.clear();
  for (size_t k = 0; k < canvasCount; ++k) {
    const int c = canvas_by_key_[k];
    if (k == 0 || keyLess(canvas_by_key_[k - 1], c)) run_starts_.push_back(0);
    canvas_run_[static_cast<size_t>(c)] = static_cast<int>(run_starts_.size() - 1);
    run_starts_.back() += canvases_[static_cast<size_t>(c)].graphicCount;
  }
  int offset = 0;
  for (int& start : run_starts_) offset += std::exchange(start, offset);
  sorted_graphics_.resize(graphics_.size());
  sorted_place_.resize(graphics_.size());
  for (size_t i = 0; i < graphics_.size(); ++i) {
    int& next = run_starts_[static_cast<size_t>(canvas_run_[static_cast<size_t>(graphics_[i].canvas)])];
    sorted_place_[i] = next;
    sorted_graphics_[static_cast<size_t>(next++)] = static_cast<int>(i);
  }
  for (GraphicEntry& g : graphics_) {
    g.live = g.graphic->isActiveAndEnabled();
    g.drawIndex = -1;  // every item is written again: the depths from before are void
  }
  toggled_.clear();
  draw_.resize(graphics_.size());
  draw_entries_.resize(graphics_.size());
  ++draw_stamp_;  // every depth from before is void
  NumberDrawOrder();
  filled_structure_ = 0;
}

void CanvasSystem::EnsureDrawOrder() {
  if (!draw_order_stale_ || !ListsCurrent()) return;
  // The toggled entries' places bound the span whose liveness may differ from its numbering.
  int from = static_cast<int>(sorted_graphics_.size()), to = 0;
  for (const int index : toggled_) {
    GraphicEntry& g = graphics_[static_cast<size_t>(index)];
    g.live = g.graphic->isActiveAndEnabled();
    const int place = sorted_place_[static_cast<size_t>(index)];
    from = std::min(from, place);
    to = std::max(to, place + 1);
  }
  toggled_.clear();
  if (from < to) NumberDrawOrderBetween(from, to);
  else draw_order_stale_ = false;
}

void CanvasSystem::NumberDrawOrder() {
  draw_order_stale_ = false;
  // Only the entries whose place changed are written, from the geometry as it is (a later change of the
  // geometry refills every item).
  int rank = 0;
  for (const int index : sorted_graphics_) PlaceInDrawOrder(graphics_[static_cast<size_t>(index)], rank);
  draw_count_ = static_cast<size_t>(rank);
}

void CanvasSystem::NumberDrawOrderBetween(int from, int to) {
  draw_order_stale_ = false;
  // Before the span nothing changed: it starts one past the last item numbered before it.
  int rank = 0;
  for (int p = from; p-- > 0;) {
    const GraphicEntry& g = graphics_[static_cast<size_t>(sorted_graphics_[static_cast<size_t>(p)])];
    if (g.drawIndex >= 0) {
      rank = g.drawIndex + 1;
      break;
    }
  }
  // Behind the span every item stays as it is, shifted by the change in the span's count of live entries.
  int oldTail = rank, newTail = rank;
  for (int p = from; p < to; ++p) {
    const GraphicEntry& g = graphics_[static_cast<size_t>(sorted_graphics_[static_cast<size_t>(p)])];
    oldTail += g.drawIndex >= 0;
    newTail += g.live;
  }
  ShiftDrawTail(oldTail, newTail, /*depths=*/true);
  for (int p = from; p < to; ++p) PlaceInDrawOrder(graphics_[static_cast<size_t>(sorted_graphics_[static_cast<size_t>(p)])], rank);
}

void CanvasSystem::ShiftDrawTail(int oldTail, int newTail, bool depths) {
  const int tail = static_cast<int>(draw_count_) - oldTail;
  if (newTail != oldTail && tail > 0) {
    const auto move = [&](auto& list) {
      const auto first = list.begin() + oldTail, last = first + tail;
      if (newTail > oldTail) std::move_backward(first, last, list.begin() + newTail + tail);
      else std::move(first, last, list.begin() + newTail);
    };
    move(draw_);
    move(draw_entries_);
    for (int r = newTail; r < newTail + tail; ++r) {
      DrawItem& item = draw_[static_cast<size_t>(r)];
      item.depth = r;
      if (depths) item.graphic->depth_ = r;
      graphics_[static_cast<size_t>(draw_entries_[static_cast<size_t>(r)])].drawIndex = r;
    }
  }
  draw_count_ = static_cast<size_t>(newTail + std::max(tail, 0));
}

void CanvasSystem::PlaceInDrawOrder(GraphicEntry& g, int& rank) {
  if (!g.live) {
    if (g.drawIndex >= 0) g.graphic->depth_stamp_ = 0;
    g.drawIndex = -1;
    return;
  }
  DrawItem& item = draw_[static_cast<size_t>(rank)];
  if (g.drawIndex > rank && static_cast<size_t>(g.drawIndex) < draw_.size() &&
      draw_[static_cast<size_t>(g.drawIndex)].graphic == g.graphic) {
    // Moved to the front: its item is still where it was (a numbering writes front to back, the places
    // it left before this one), filled as its entry says; it is copied, not made again.
    item = draw_[static_cast<size_t>(g.drawIndex)];
    item.depth = rank;
    g.drawIndex = rank;
    g.graphic->depth_ = rank;
    g.graphic->depth_stamp_ = draw_stamp_;
  } else if (g.drawIndex != rank || item.graphic != g.graphic) {
    g.drawIndex = rank;
    g.graphic->depth_ = rank;
    g.graphic->depth_stamp_ = draw_stamp_;
    const CanvasEntry& c = canvases_[static_cast<size_t>(g.canvas)];
    const Node& n = nodes_[static_cast<size_t>(g.node)];
    item.graphic = g.graphic;
    item.canvas = c.canvas;
    item.sortingLayer = c.layer;
    item.sortingOrder = c.order;
    item.depth = rank;
    FillItemGeometry(item, g, n, /*always=*/true);
    item.alpha = ItemAlpha(g);
  }
  draw_entries_[static_cast<size_t>(rank)] = static_cast<int>(&g - graphics_.data());
  ++rank;
}

float CanvasSystem::ItemAlpha(const GraphicEntry& g) const {
  // Most rects have no canvas group above them.
  const float renderer = g.graphic->canvasRenderer().alpha;
  return nodes_[static_cast<size_t>(g.node)].groupHead < 0 ? renderer : GroupAlpha(g.node) * renderer;
}

bool CanvasSystem::Lists(const Graphic& graphic) const {
  return built_version_ == structure_version_ && graphic.system_stamp_ == lists_id_ &&
         graphic.system_index_ >= 0 && graphic.system_index_ < static_cast<int>(graphics_.size()) &&
         graphics_[static_cast<size_t>(graphic.system_index_)].graphic == &graphic;
}

void CanvasSystem::NoteGraphicToggled(const Graphic& graphic) {
  CanvasSystem& system = Current();
  if (system.Lists(graphic)) {
    system.toggled_.push_back(graphic.system_index_);
    system.draw_order_stale_ = true;
    return;
  }
  // A graphic new to the lists: the subtree of the listed rect at or above it is visited again; with none,
  // it is on no canvas.
  if (system.built_version_ != system.structure_version_) return;
  if (const int node = system.ListedAncestor(graphic.gameObject()); node >= 0) system.AnchorAt(node);
}

int CanvasSystem::NodeListing(const Component& component) const {
  const GameObject* object = component.gameObject();
  return object ? ObjectListing(*object) : -1;
}

int CanvasSystem::ObjectListing(const GameObject& object) const {
  const int node = ListedNode(AsRectTransform(object.transform()));
  if (node < 0) return -1;
  const Node& n = nodes_[static_cast<size_t>(node)];
  // No object's components changed since these were seen to match: they still do.
  if (n.componentsSeen == GameObject::ComponentsSerial()) return node;
  if (static_cast<int>(object.componentCount()) != n.componentCount) return -1;
  for (int i = 0; i < n.componentCount; ++i) {
    const Component* c = object.GetComponentAt(static_cast<size_t>(i));
    const SeenComponent& seen = node_components_[static_cast<size_t>(n.firstComponent + i)];
    if (c != seen.component || &typeid(*c) != seen.type) return -1;
  }
  n.componentsSeen = GameObject::ComponentsSerial();
  return node;
}

void CanvasSystem::NoteComponentToggled(Component& component) {
  CanvasSystem& system = Current();
  const int node = system.NodeListing(component);
  if (node >= 0) {
    if (ComponentRoles::MaskOf(&component)) system.RefreshClipping(node);
    return;
  }
  // The lists do not hold the object as it is now: the subtree of the listed rect at or above it is
  // visited again; with none, it is on no canvas.
  if (system.built_version_ != system.structure_version_) return;
  if (const int listed = system.ListedAncestor(component.gameObject()); listed >= 0) system.AnchorAt(listed);
}

void CanvasSystem::RefreshClipping(int node) {
  for (int i = node; i < nodes_[static_cast<size_t>(node)].end; ++i) {
    Node& n = nodes_[static_cast<size_t>(i)];
    bool masks = false;
    for (int k = 0; k < n.componentCount && !masks; ++k) {
      Component* c = nodes_[static_cast<size_t>(i)].object->GetComponentAt(static_cast<size_t>(k));
      const MaskBase* m = ComponentRoles::MaskOf(c);
      masks = m && m->isActiveAndEnabled();
    }
    const int above = n.parent >= 0 ? nodes_[static_cast<size_t>(n.parent)].clipNode : -1;
    if (i > node) n.inClipNode = above;  // what a visit of its subtree alone starts from
    n.clipNode = masks ? i : above;
  }
  filled_structure_ = 0;  // the draw items' clip rects
}

int CanvasSystem::CanvasIndexOf(const Canvas& canvas) const {
  if (ListsCurrent() && canvas.system_stamp_ == lists_id_ && canvas.system_index_ >= 0 &&
      canvas.system_index_ < static_cast<int>(canvases_.size()) &&
      canvases_[static_cast<size_t>(canvas.system_index_)].canvas == &canvas)
    return canvas.system_index_;
  return -1;
}

int CanvasSystem::NodeOf(const RectTransform& rect) const { return anchors_.empty() ? ListedNode(&rect) : -1; }

bool CanvasSystem::LayoutPartsOf(const RectTransform& rect, std::span<const LayoutPart>& parts) const {
  const int node = NodeOf(rect);
  if (node < 0) return false;
  const Node& n = nodes_[static_cast<size_t>(node)];
  parts = std::span<const LayoutPart>(layout_parts_).subspan(static_cast<size_t>(n.firstPart), static_cast<size_t>(n.partCount));
  return true;
}

// ---- geometry ----

bool CanvasSystem::ComputeNode(size_t i, bool full) {
  Node& n = nodes_[i];
  RectTransform& rt = *n.rect;
  rt.geometry_dirty_ = false;
  // A node that has a geometry holds what its rect last saw: the rect's own copy is read only for a
  // node that is new to its geometry.
  const bool fresh = full || n.geometry == 0;
  Rect local;
  Matrix4x4 world;
  if (n.parent < 0) {
    // A root's rect and matrix are its transform's kept pose, which its world version stands for.
    const uint64_t version = rt.worldVersion();
    if (!fresh && n.rootVersion == version) return false;
    n.rootVersion = version;
    local = rt.rect();
    world = rt.localToWorldMatrix();
  } else {
    const Node& p = nodes_[static_cast<size_t>(n.parent)];
    local = rt.RectIn(p.local);
    const Vector3 position = rt.LocalPositionIn(p.local);
    const Quaternion rotation = rt.localRotation();
    const Vector3 scale = rt.localScale();
    if (IsIdentity(rotation)) {
      // Translation and scale only: a quarter of the work of the general product.
      // Written out row by row: the loop it was left the copy of the parent's matrix and the loop's own
      // counting to the compiler, most of a moved rect's cost.
      const auto& pm = p.world.m;
      const auto row = [&](int r) {
        world.m[0][r] = pm[0][r] * scale.x;
        world.m[1][r] = pm[1][r] * scale.y;
        world.m[2][r] = pm[2][r] * scale.z;
        world.m[3][r] = pm[0][r] * position.x + pm[1][r] * position.y + pm[2][r] * position.z + pm[3][r];
      };
      row(0);
      row(1);
      row(2);
      world.m[0][3] = pm[0][3];
      world.m[1][3] = pm[1][3];
      world.m[2][3] = pm[2][3];
      world.m[3][3] = pm[3][3];
    } else {
      world = p.world * Matrix4x4::TRS(position, rotation, scale);
    }
  }
  if (full || !(n.local.size() == local.size())) resized_.push_back(static_cast<int>(i));
  // Bitwise, so that what lies below recomputes whenever any bit it is made from changed.
  const bool sameWorld = std::memcmp(&n.world, &world, sizeof(Matrix4x4)) == 0;
  if (!fresh && sameWorld && std::memcmp(&n.local, &local, sizeof(Rect)) == 0) return false;
  const bool seenChanged = fresh ? !(rt.seen_rect_ == local) || std::memcmp(&rt.seen_world_, &world, sizeof(Matrix4x4)) != 0
                                 : !(n.local == local) || !sameWorld;
  if (seenChanged) {
    rt.seen_rect_ = local;
    rt.seen_world_ = world;
    rt.has_changed_ = true;
  }
  n.local = local;
  n.world = world;
  n.geometry = ++geometry_numbers_;
  return true;
}

void CanvasSystem::RefreshGeometry() {
  geometry_stamp_ = geometry_version_;
  const bool full = geometry_full_;
  const bool walkAll = full || walked_version_ < walk_version_ || !ListsCurrent();
  geometry_full_ = false;
  walked_version_ = walk_version_;
  // Parents come before their children in nodes_, so a node knows whether its parent moved.
  moved_.resize(nodes_.size());
  if (walkAll) {
    moved_rects_.clear();
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      // Roots always: a plain transform above a root canvas tells nobody when it moves.
      if (!full && n.parent >= 0 && !n.rect->geometry_dirty_ && !moved_[static_cast<size_t>(n.parent)]) {
        moved_[i] = false;
        continue;
      }
      moved_[i] = ComputeNode(i, full);
    }
    return;
  }
  // The roots and the rects that reported a change (a rect reports every change it has: once each), in
  // node order, each with what lies below it when it moved; a start inside a subtree walked already was
  // done there.
  for (const CanvasEntry& c : canvases_)
    if (c.root) moved_rects_.push_back(c.node);
  detail::SortUniqueIndices(moved_rects_, index_bits_);
  int covered = 0;
  for (const int start : moved_rects_) {
    if (start < covered) continue;
    const Node& n = nodes_[static_cast<size_t>(start)];
    const bool moved = ComputeNode(static_cast<size_t>(start), false);
    moved_[static_cast<size_t>(start)] = moved;
    if (!moved) continue;  // its children's own reports are starts of their own
    for (int i = start + 1; i < n.end; ++i) {
      const Node& c = nodes_[static_cast<size_t>(i)];
      moved_[static_cast<size_t>(i)] =
          (c.rect->geometry_dirty_ || moved_[static_cast<size_t>(c.parent)]) && ComputeNode(static_cast<size_t>(i), false);
    }
    covered = n.end;
  }
  moved_rects_.clear();
}

void CanvasSystem::NoteRectMoved(const RectTransform& rect) {
  ++geometry_version_;
  CanvasSystem& system = Current();
  if (system.walked_version_ < walk_version_) return;  // every rect is looked at anyway
  // With visits pending the index still names this rect: a visit that leaves the lists' sizes as they
  // were moves nodes only inside its own block, whose marked rects it lists again (a stale index there
  // names another node of the block, recomputed harmlessly), and one that changes them walks every rect.
  const int node = system.ListedNode(&rect);
  if (node >= 0) system.moved_rects_.push_back(node);
  // Otherwise the rect is on no canvas, is listed by a pending visit (marked, so the visit lists it as
  // moved), or the lists are built whole (and walked whole) at the next use.
}

const CanvasSystem::NodeGeometry& CanvasSystem::Derived(const NodeGeometry& n) {
  if (n.derivedFrom == n.geometry) return n;
  n.derivedFrom = n.geometry;
  const float a = n.world.m[0][0], b = n.world.m[0][1], c = n.world.m[1][0], d = n.world.m[1][1];
  const float det = a * d - b * c;
  n.invertible = std::fabs(det) > 1e-12f;
  if (n.invertible) {
    n.ia = d / det;
    n.ic = -c / det;
    n.ib = -b / det;
    n.id = a / det;
  }
  n.tx = n.world.m[3][0];
  n.ty = n.world.m[3][1];
  n.worldBounds = WorldBounds(n.world, n.local);
  return n;
}

bool CanvasSystem::LocalPoint(const Node& node, Vector2 sp, Vector2& local) {
  if (node.derivedFrom == node.geometry) {
    if (!node.invertible) return false;
    const float x = sp.x - node.tx, y = sp.y - node.ty;
    local = {node.ia * x + node.ic * y, node.ib * x + node.id * y};
    return true;
  }
  // A rect that moved since its inverse was made (a chip in flight moves every frame) is inverted here
  // with the same arithmetic, without its screen bounds, which only masks read.
  const float a = node.world.m[0][0], b = node.world.m[0][1], c = node.world.m[1][0], d = node.world.m[1][1];
  const float det = a * d - b * c;
  if (!(std::fabs(det) > 1e-12f)) return false;
  const float ia = d / det, ic = -c / det, ib = -b / det, id = a / det;
  const float x = sp.x - node.world.m[3][0], y = sp.y - node.world.m[3][1];
  local = {ia * x + ic * y, ib * x + id * y};
  return true;
}

void CanvasSystem::EnsureGeometry() {
  EnsureStructure();
  ApplyScalers();
  if (geometry_stamp_ != geometry_version_) RefreshGeometry();
}

void CanvasSystem::ApplyScalers() {
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (screen.x <= 0 || screen.y <= 0) return;
  const float dpi = Screen::dpi();
  for (const CanvasEntry& entry : canvases_) {
    if (!entry.root) continue;
    Canvas& canvas = *entry.canvas;
    const GameObject& object = *canvas.gameObject();
    for (size_t i = 0; i < object.componentCount(); ++i) {
      const auto* scaler = dynamic_cast<const CanvasScaler*>(object.GetComponentAt(i));
      if (!scaler || !scaler->isActiveAndEnabled()) continue;
      canvas.SetScaleFactor(scaler->ComputeScaleFactor(screen, dpi));
      canvas.SetReferencePixelsPerUnit(scaler->ComputeReferencePixelsPerUnit(dpi));
      break;
    }
    const float s = canvas.scaleFactor();
    RectTransform& rt = *nodes_[static_cast<size_t>(entry.node)].rect;
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(screen / s);
    rt.SetAnchoredPosition(screen / 2);
    if (!(rt.localScale() == Vector3(s, s, 1))) rt.SetLocalScale({s, s, 1});
    if (!IsIdentity(rt.localRotation())) rt.SetLocalRotation(Quaternion::identity());
    if (rt.Transform::localPosition().z != 0) rt.SetLocalPosition({rt.localPosition().x, rt.localPosition().y, 0});
  }
}

// ---- per-update checks ----

void CanvasSystem::PollContent() {
  // Only the drawn graphics: one that is not live is made dirty whole when it is enabled again.
  EnsureDrawOrder();
  const uint64_t stamp = structure_stamp_;
  for (size_t i = 0; i < draw_count_ && stamp == structure_stamp_; ++i) draw_[i].graphic->PollChanges();
  for (size_t i = 0; i < layout_groups_.size() && stamp == structure_stamp_; ++i) {
    LayoutGroup* l = layout_groups_[i];
    if (l->isActiveAndEnabled() && l->ChildrenChanged()) l->SetDirty();
  }
}

bool CanvasSystem::ReportSizeChanges() {
  // Sizes change only with the geometry or the lists: after a change of the lists every watch is looked
  // at, else only the watches of the rects whose size the geometry refreshes changed.
  const bool all = sizes_structure_ != structure_stamp_;
  if (!all && resized_.empty()) return false;
  bool reported = false;
  const uint64_t stamp = structure_stamp_;
  size_t next = 0;  // in resized_, when not all
  if (!all) detail::SortUniqueIndices(resized_, index_bits_);
  size_t i = 0;
  while (i < size_watches_.size()) {
    if (!all) {
      if (next == resized_.size()) break;
      const int want = resized_[next++];
      i = static_cast<size_t>(std::lower_bound(size_watches_.begin() + static_cast<std::ptrdiff_t>(i), size_watches_.end(), want,
                                               [](const SizeWatch& w, int node) { return w.node < node; }) -
                              size_watches_.begin());
      if (i == size_watches_.size() || size_watches_[i].node != want) continue;
    }
    const int node = size_watches_[i].node;
    size_t end = i;
    while (end < size_watches_.size() && size_watches_[end].node == node) ++end;
    RectTransform& rt = *nodes_[static_cast<size_t>(node)].rect;
    const Vector2 size = nodes_[static_cast<size_t>(node)].local.size();
    const bool first = !rt.size_reported_;
    const bool changed = !first && !(rt.reported_size_ == size);
    rt.reported_size_ = size;
    rt.size_reported_ = true;
    if (changed) {
      for (size_t k = i; k < end; ++k) {
        IRectTransformDimensionsChangeHandler* h = size_watches_[k].handler;
        const auto* b = dynamic_cast<const Behaviour*>(h);
        if (b && !b->isActiveAndEnabled()) continue;
        reported = true;
        try {
          h->OnRectTransformDimensionsChange();
        } catch (const std::exception& e) {
          Debug::LogException(e);
        }
        // A handler that changed the element lists ends this round; the caller asks again.
        if (stamp != structure_stamp_ || !ListsCurrent()) return true;
      }
    }
    i = end;
  }
  sizes_structure_ = structure_stamp_;
  resized_.clear();
  return reported;
}

bool CanvasSystem::HasLiveLayoutPart(const GameObject& object, bool (*test)(const LayoutPart&)) const {
  // An object the lists hold with the components it has now has its layout parts listed; a type with no
  // layout role has none, so only the parts are looked at.
  if (const int node = ObjectListing(object); node >= 0) {
    const Node& n = nodes_[static_cast<size_t>(node)];
    for (int i = n.firstPart; i < n.firstPart + n.partCount; ++i) {
      const LayoutPart& part = layout_parts_[static_cast<size_t>(i)];
      if (test(part) && part.live()) return true;
    }
    return false;
  }
  return HasLivePart(object, test);
}

void CanvasSystem::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect || !rect->gameObject()) return;
  RectTransform* root = rect;
  for (GameObject* p = rect->gameObject()->parent(); p; p = p->parent()) {
    RectTransform* parentRect = AsRectTransform(p->transform());
    if (!parentRect || !HasLiveLayoutPart(*p, [](const LayoutPart& part) { return part.group; })) break;
    root = parentRect;
  }
  if (root == rect &&
      !HasLiveLayoutPart(*rect->gameObject(), [](const LayoutPart& part) { return part.controller != nullptr; }))
    return;
  std::vector<Ref<RectTransform>>& list = rebuilding_layout_ ? deferred_layout_ : pending_layout_;
  for (const Ref<RectTransform>& r : list)
    if (r.get() == root) return;
  list.emplace_back(root);
}

void CanvasSystem::RunPendingLayouts() {
  if (pending_layout_.empty()) return;
  layout_scratch_.clear();
  for (Ref<RectTransform>& r : pending_layout_)
    if (RectTransform* rt = r.get())
      layout_scratch_.push_back({ParentCount(rt->gameObject()), static_cast<uint32_t>(layout_scratch_.size()), rt});
  pending_layout_.clear();
  // NOTE: not std::stable_sort, which takes a temporary buffer from the heap on every call; the order
  // field keeps equal depths in request order.
  std::sort(layout_scratch_.begin(), layout_scratch_.end(), [](const PendingLayout& a, const PendingLayout& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });
  for (PendingLayout& pending : layout_scratch_) {
    if (RectTransform* rt = pending.rect.get()) {
      try {
        LayoutRebuilder::Rebuild(rt);
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
  }
  layout_scratch_.clear();
}

void CanvasSystem::RebuildLayoutNow(RectTransform* root) {
  if (!root) return;
  EnsureStructure();
  LayoutRebuilder::Rebuild(root);
}

void CanvasSystem::RebuildMeshes() {
  EnsureDrawOrder();
  const uint64_t stamp = structure_stamp_;
  for (size_t i = 0; i < draw_count_ && stamp == structure_stamp_; ++i) {
    Graphic* g = draw_[i].graphic;
    if (!g->verticesDirty()) continue;
    KeepTextRoom(*g);
    g->Rebuild();
  }
}

void CanvasSystem::KeepTextRoom(Graphic& graphic) {
  // A quad per character. Only a mesh that never had room is looked at, so a graphic pays the type check
  // at its first fill (and an empty one at each fill), not at every refill.
  constexpr size_t kCharacters = Text::kRoomCharacters;
  UIMesh& mesh = graphic.mesh_;
  if (mesh.vertices.capacity() != 0 || !dynamic_cast<const Text*>(&graphic)) return;
  mesh.vertices.reserve(4 * kCharacters);
  mesh.indices.reserve(6 * kCharacters);
}

bool CanvasSystem::GroupsAllowAt(int node) const {
  bool stop = false;
  int current = -1;
  for (int e = node >= 0 ? nodes_[static_cast<size_t>(node)].groupHead : -1; e >= 0; e = groups_[static_cast<size_t>(e)].next) {
    const GroupEntry& entry = groups_[static_cast<size_t>(e)];
    if (entry.node != current) {
      if (stop) break;
      current = entry.node;
    }
    if (!entry.group->enabled()) continue;
    if (!entry.group->interactable) return false;
    stop = stop || entry.group->ignoreParentGroups;
  }
  return true;
}

float CanvasSystem::GroupAlpha(int node) const {
  float alpha = 1;
  bool stop = false;
  int current = -1;
  for (int e = nodes_[static_cast<size_t>(node)].groupHead; e >= 0; e = groups_[static_cast<size_t>(e)].next) {
    const GroupEntry& entry = groups_[static_cast<size_t>(e)];
    if (entry.node != current) {
      if (stop) break;
      current = entry.node;
    }
    if (!entry.group->enabled()) continue;
    alpha *= entry.group->alpha;
    stop = stop || entry.group->ignoreParentGroups;
  }
  return alpha;
}

void CanvasSystem::UpdateSelectables() {
  const uint64_t stamp = structure_stamp_;
  for (size_t i = 0; i < selectables_.size() && stamp == structure_stamp_; ++i) {
    Selectable* s = selectables_[i];
    if (s->isActiveAndEnabled()) s->Show(s->Evaluate(GroupsAllowAt(selectable_nodes_[i])), false);
  }
}

// ---- the update ----

void CanvasSystem::FrameUpdate() {
  const int64_t frame = Time::frameCount();
  if (updated_frame_ == frame) return;
  updated_frame_ = frame;
  Update();
}

void CanvasSystem::Update() {
  if (updating_) return;
  updating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updating_};

  for (Ref<RectTransform>& r : deferred_layout_) pending_layout_.push_back(std::move(r));
  deferred_layout_.clear();

  EnsureStructure();
  PollContent();
  EnsureGeometry();
  for (int round = 0; round < 4 && ReportSizeChanges(); ++round) EnsureGeometry();

  if (!pending_layout_.empty()) {
    rebuilding_layout_ = true;
    RunPendingLayouts();
    EnsureGeometry();
    for (int round = 0; round < 4 && ReportSizeChanges(); ++round) EnsureGeometry();
    rebuilding_layout_ = false;
  }
  EnsureStructure();
  RebuildMeshes();
  UpdateSelectables();
  EnsureGeometry();
  EnsureDrawOrder();
}

std::span<const DrawItem> CanvasSystem::DrawOrder() {
  Update();
  FillDrawItems();
  return std::span<const DrawItem>(draw_.data(), draw_count_);
}

std::span<const DrawItem> CanvasSystem::DrawOrderAfterFrameEnd() {
  // What a change reports: the lists, the geometry, a layout mark and a graphic toggled. The update polls
  // every drawn graphic and walks them for dirty meshes, most of a quiet update's cost.
  const bool reported = !ListsCurrent() || geometry_stamp_ != geometry_version_ || !pending_layout_.empty() ||
                        !deferred_layout_.empty() || draw_order_stale_;
  if (updated_frame_ != Time::frameCount() || reported) Update();
  FillDrawItems();
  return std::span<const DrawItem>(draw_.data(), draw_count_);
}

void CanvasSystem::FillDrawItems() {
  const bool structure = filled_structure_ != structure_stamp_;
  const bool geometry = structure || filled_geometry_ != geometry_stamp_;
  filled_geometry_ = geometry_stamp_;
  filled_structure_ = structure_stamp_;
  // draw_ and graphics_ come from the same rebuild: an entry's draw index is its item.
  for (size_t k = 0; k < draw_count_; ++k) {
    GraphicEntry& g = graphics_[static_cast<size_t>(draw_entries_[k])];
    DrawItem& item = draw_[k];
    const Node& n = nodes_[static_cast<size_t>(g.node)];
    if (geometry) FillItemGeometry(item, g, n, /*always=*/structure);
    item.alpha = ItemAlpha(g);
  }
}

void CanvasSystem::FillItemGeometry(DrawItem& item, GraphicEntry& g, const Node& n, bool always) const {
  // Equal geometry numbers stand for equal values: a rect that did not move keeps its item's copy.
  if (always || g.filledFrom != n.geometry || n.geometry == 0) {
    item.localToWorld = n.world;
    item.rect = n.local;
    g.filledFrom = n.geometry;
  }
  // An item that is not clipped holds an empty clip rect already (every item is made or written so).
  if (n.clipNode >= 0 || item.clipped) {
    item.clipped = n.clipNode >= 0;
    item.clipRect = item.clipped ? ClipRectOf(n.clipNode) : Rect{};
  }
}

Rect CanvasSystem::ClipRectOf(int clipNode) const {
  // Nested masks clip to what every one of them leaves.
  Rect clip = Derived(nodes_[static_cast<size_t>(clipNode)]).worldBounds;
  for (int parent = nodes_[static_cast<size_t>(clipNode)].parent; parent >= 0;) {
    const int outer = nodes_[static_cast<size_t>(parent)].clipNode;
    if (outer < 0) break;
    const Rect& o = Derived(nodes_[static_cast<size_t>(outer)]).worldBounds;
    const float x0 = std::max(clip.xMin(), o.xMin()), y0 = std::max(clip.yMin(), o.yMin());
    const float x1 = std::min(clip.xMax(), o.xMax()), y1 = std::min(clip.yMax(), o.yMax());
    clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    parent = nodes_[static_cast<size_t>(outer)].parent;
  }
  return clip;
}

// ---- raycasts ----

bool CanvasSystem::FiltersPass(int head, Vector2 sp) const {
  bool ignoreParents = false;
  for (int e = head; e >= 0; e = filters_[static_cast<size_t>(e)].next) {
    const FilterEntry& f = filters_[static_cast<size_t>(e)];
    bool valid = true;
    if (f.group) {
      if (!f.group->enabled()) continue;
      if (!ignoreParents && f.group->ignoreParentGroups) {
        ignoreParents = true;
        valid = f.group->blocksRaycasts;
      } else if (!ignoreParents) {
        valid = f.group->blocksRaycasts;
      }
    } else if (f.mask) {
      if (!f.mask->isActiveAndEnabled()) continue;
      Vector2 local;
      const Node& n = nodes_[static_cast<size_t>(f.node)];
      valid = LocalPoint(n, sp, local) && n.local.Contains(local);
    } else {
      valid = f.filter->IsRaycastLocationValid(sp);
    }
    if (!valid) return false;
  }
  return true;
}

void CanvasSystem::RaycastCanvas(const Canvas& canvas, Vector2 sp, GraphicRaycaster* module, std::vector<RaycastResult>& out) {
  EnsureGeometry();
  EnsureDrawOrder();
  const int index = CanvasIndexOf(canvas);
  if (index < 0) return;
  const CanvasEntry& c = canvases_[static_cast<size_t>(index)];
  // A canvas that lists more graphics than are drawn in all (a pool's idle copies are listed, not drawn)
  // is searched through the drawn items, the others through their own list: the same graphics either way.
  const auto hittable = [](const Graphic& g) { return g.raycastTarget && !g.canvasRenderer().cull; };
  if (static_cast<size_t>(c.graphicCount) > draw_count_) {
    for (size_t k = 0; k < draw_count_; ++k) {
      const DrawItem& item = draw_[k];
      if (item.canvas == c.canvas && hittable(*item.graphic))
        RaycastGraphic(c, graphics_[static_cast<size_t>(draw_entries_[k])], sp, module, out);
    }
    return;
  }
  for (int k = c.firstGraphic; k < c.firstGraphic + c.graphicCount; ++k) {
    const GraphicEntry& g = graphics_[static_cast<size_t>(graphics_by_canvas_[static_cast<size_t>(k)])];
    if (g.drawIndex >= 0 && hittable(*g.graphic)) RaycastGraphic(c, g, sp, module, out);
  }
}

// The caller passes drawn raycast targets only.
void CanvasSystem::RaycastGraphic(const CanvasEntry& c, const GraphicEntry& g, Vector2 sp, GraphicRaycaster* module,
                                  std::vector<RaycastResult>& out) const {
  const Graphic& graphic = *g.graphic;
  const Node& n = nodes_[static_cast<size_t>(g.node)];
  Vector2 local;
  if (!LocalPoint(n, sp, local) || !n.local.Contains(local)) return;
  if (!graphic.IsRaycastLocationValidForGraphic(sp) || !FiltersPass(n.filterHead, sp)) return;
  RaycastResult r;
  r.gameObject = graphic.gameObject();
  r.module = module;
  r.depth = g.drawIndex;
  r.sortingLayer = c.layer;
  r.sortingOrder = c.order;
  r.screenPosition = sp;
  r.worldPosition = n.world.MultiplyPoint(Vector3(local));
  out.push_back(std::move(r));
}

}  // namespace tovak::engine
