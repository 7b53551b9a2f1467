#pragma once
// Test material of the prize-wheel machine: a wheel kind that offers its spin once laid out and records
// what it is asked to pay, a wheel model of n slices, and a wheel page built with the real layout.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/account/wheel_model.h"
#include "game/meta/wheels/wheel_spin_layout.h"
#include "game/meta/wheels/wheel_spin_machine.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game::wheel_test {

class TestWheel final : public BaseWheel {
 public:
  std::shared_ptr<const WheelModel> model;
  std::vector<std::pair<ProductItem, bool>> claims;
  int layouts = 0;  // layout routines run to their end
  std::function<void()> beforeDraw;  // the wheel kind's own start step, run before the draw

  std::shared_ptr<const WheelModel> Model() const override { return model; }
  WheelType TWheel() const override { return WheelType::Free; }
  void ClaimReward(const ProductItem& reward, bool isRewarded) override { claims.emplace_back(reward, isRewarded); }

 protected:
  engine::Task<void> GenerateSpinMachine(engine::CancellationToken token) override {
    auto base = BaseWheel::GenerateSpinMachine(token);
    co_await base;
    ++layouts;
    UpdateSpinButton(SpinButtonState::Spin);
  }
  void OnSpinStarted() override {
    if (beforeDraw) beforeDraw();
    BaseWheel::OnSpinStarted();
  }
};

// Slices rewarding 100, 200, ... gems, each with the weight given (in list order), indexed.
inline std::shared_ptr<const WheelModel> Wheel(const std::vector<int32_t>& chances) {
  auto model = std::make_shared<WheelModel>();
  for (size_t i = 0; i < chances.size(); ++i) {
    FortuneWheelItemModel item;
    item.Reward = ProductItem(ProductType::Gem, 100 * static_cast<int64_t>(i + 1));
    item.Chance = chances[i];
    item.DisplayChance = chances[i];
    item.RewardedVideoMultiplier = 2;
    model->Items.push_back(item);
  }
  model->UpdateIndex();
  return model;
}

// n slices of which only slice `winner` can be drawn.
inline std::shared_ptr<const WheelModel> RiggedWheel(size_t count, size_t winner) {
  std::vector<int32_t> chances(count, 0);
  chances[winner] = 1;
  return Wheel(chances);
}

struct WheelPage {
  TestWheel* wheel = nullptr;
  WheelSpinParts parts;
};

// A stretched page under `parent` carrying a TestWheel of `model`, built inactive; the spin button's press
// spins. Activate the page to start it.
inline WheelPage BuildTestWheelPage(engine::GameObject* parent, std::shared_ptr<const WheelModel> model) {
  engine::GameObject* object = engine::GameObject::Create("WheelPage", parent);
  RectTransformUtils::Stretch(object->AddComponent<engine::RectTransform>());
  object->SetActive(false);
  WheelPage page;
  page.wheel = object->AddComponent<TestWheel>();
  page.wheel->model = std::move(model);
  page.parts = BuildWheelSpinMachine(page.wheel);
  engine::Ref<TestWheel> wheel(page.wheel);
  OnClick(page.parts.spinButton, [wheel] {
    if (TestWheel* target = wheel.get()) target->Spin();
  });
  return page;
}

}  // namespace tovak::game::wheel_test
