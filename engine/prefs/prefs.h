#pragma once
// The static facade game code uses for stored settings, over one KeyValueStore set at start-up.
// With no store set, reads give the defaults and writes log an error line.
//
// Threading: the forwarding functions are as thread-safe as the store; SetStore, Save, WhenCommitted,
// AttachTo and Detach are main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/prefs/key_value_store.h"

namespace tovak::engine {

class Engine;

// Where the attached engine's frame-end commit writes: on the main thread, or handed to the prefs' writer
// thread so that a frame never waits for the disk (the result comes back to the main thread at a later
// frame's end; WhenCommitted waits for it). Focus loss, pause, quit and Save() commit at once either way.
enum class PrefsCommit { OnMainThread, OnWriterThread };

class Prefs {
 public:
  // Shares ownership of the store; nullptr removes it. Whoever waits on WhenCommitted for the store being
  // replaced is told false.
  static void SetStore(std::shared_ptr<KeyValueStore> store);
  static std::shared_ptr<KeyValueStore> Store();

  static bool HasKey(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Commits every write made so far now; false (and an error line) when it could not.
  static bool Save();
  // Completes with whether every write made so far is committed: true at once when nothing is pending,
  // otherwise the result of the next commit (the end of this frame or, while the store's saves fail, of the
  // next frame that tries again; or an earlier Save, focus loss, pause or quit; with the writer thread, the
  // frame end at which that commit's result came back). Without an attached engine it commits at once.
  // Main thread only.
  static Task<bool> WhenCommitted();
  // Raised on the main thread just before every commit (a frame end's, Save's, focus loss's, pause's,
  // quit's) and before WhenCommitted looks for unsaved changes: a writer that keeps its value as live data
  // until a commit is made puts its text into the store here. A handler that throws is logged; the commit
  // goes on.
  static Event<>& BeforeCommit();

  // Saves the store at the end of each frame that left unsaved changes, and at once on focus loss, pause
  // and quit. While its saves keep failing, the frame-end save is tried again after a frame's worth of the
  // engine's clock, then after twice as long each time up to a few seconds; the changes stay pending in
  // the store meanwhile. Replaces an earlier attachment; ends with Detach() or with the engine.
  // With OnWriterThread a store that can hand its commit over (KeyValueStore::TakeSave) is written on the
  // writer thread, one commit at a time: a frame that ends while one is being written leaves its changes
  // pending for a later frame. The writer thread starts here, so that no frame starts it, and ends with
  // Detach().
  static void AttachTo(Engine& engine, PrefsCommit commit = PrefsCommit::OnMainThread);
  // Whether an engine's frame ends commit (AttachTo). Main thread only.
  static bool Attached();
  // Waits for the commit on the writer thread, if one is being written, and hands its result to its
  // waiters. Also part of every commit made at once and of Detach. Main thread only.
  static void FinishWriting();
  // Waits until the commit on the writer thread, if one is being written, is written; its result is taken
  // at the next frame end, as it would be had the writer finished on its own. For a caller that runs frames
  // back to back (a benchmark) and wants each commit written before the next frame, as between a
  // display's frames. Main thread only.
  static void WaitForWriter();
  // Joins the writer thread (after FinishWriting). Main thread only.
  static void Detach();
};

}  // namespace tovak::engine
