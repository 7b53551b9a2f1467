#pragma once
// State-driven configuration: per state, configuration objects that are applied to a set of items (for
// texts: a font and a material). ConfigByState applies every entry of the new state, in order, to all the
// items; entries of other states change nothing, so items keep what an earlier state gave them where the
// new state has no entry. Plain data set by the layout; main thread only.

#include <utility>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/material.h"
#include "engine/ui/text.h"

namespace tovak::game {

template <class T>
class IConfig {
 public:
  virtual ~IConfig() = default;
  virtual void ApplyTo(T& item) const = 0;
};

// One configuration and the state it belongs to. TConfig is an IConfig<TItem> held by value.
template <class TState, class TItem, class TConfig>
struct ItemsByConfig {
  TState state{};
  TConfig config{};

  TState State() const { return state; }
  // config.ApplyTo(item) for every present item, in order.
  void Apply(const std::vector<TItem*>& items) const {
    for (TItem* item : items)
      if (item) config.ApplyTo(*item);
  }
};

template <class TState, class TItem, class TConfig>
class ConfigByState {
 public:
  using Entry = ItemsByConfig<TState, TItem, TConfig>;

  ConfigByState() = default;
  explicit ConfigByState(std::vector<Entry> states) : states_(std::move(states)) {}

  const std::vector<Entry>& States() const { return states_; }
  // The state applied last.
  TState State() const { return state_; }

  // Applies the entries of `value` in array order, then records it (also when it has no entry).
  void UpdateItems(TState value, const std::vector<TItem*>& items) {
    for (const Entry& entry : states_)
      if (Compare(entry.State(), value)) entry.Apply(items);
    state_ = value;
  }

  static bool Compare(TState first, TState second) { return first == second; }

 private:
  std::vector<Entry> states_;
  TState state_{};
};

// A text's font and font material; each is applied only when set.
struct TextMeshConfig final : IConfig<engine::Text> {
  TextMeshConfig() = default;
  TextMeshConfig(engine::FontPtr font, engine::MaterialPtr fontMaterial)
      : font(std::move(font)), fontMaterial(std::move(fontMaterial)) {}

  engine::FontPtr font;
  engine::MaterialPtr fontMaterial;

  void ApplyTo(engine::Text& text) const override {
    if (font) text.font = font;
    if (fontMaterial) text.material = fontMaterial;
  }
};

}  // namespace tovak::game
