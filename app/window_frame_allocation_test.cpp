// The engine paths of a window frame allocate nothing once warm: the UI's frame with the mouse moving over
// buttons, layouts queued for rebuilding and texts changing, the draw list of texts showing new numbers, a
// one-shot sound on a source, pictures scaling in and out or made at new sizes, and a sampler drawing batch
// after batch.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input_simulator.h"
#include "engine/render/offscreen_picture.h"
#include "engine/render/sdl_session.h"
#include "engine/render/sprite_textures.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"
#include "game/foundation/sampling/random_distribution.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(WindowFrameAllocationTest, UiFramesWithTheMouseMovingAndLayoutsQueuedAllocateNothingOnceWarm) {
  engine::testing::UiScene ui{1080, 1920};
  engine::GameObject* column = ui.world.Create("Column", ui.root->gameObject());
  auto* columnRect = column->AddComponent<engine::RectTransform>();
  columnRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 1080);
  columnRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 1920);
  column->AddComponent<engine::VerticalLayoutGroup>();
  std::vector<engine::Text*> labels;
  for (int i = 0; i < 6; ++i) {
    engine::GameObject* row = ui.world.Create("Row", column);
    row->AddComponent<engine::RectTransform>();
    row->AddComponent<engine::Image>();
    row->AddComponent<engine::Button>();
    engine::GameObject* label = ui.world.Create("Label", row);
    label->AddComponent<engine::RectTransform>();
    labels.push_back(label->AddComponent<engine::Text>());
  }
  engine::InputSimulator mouse(engine::InputSimulator::Device::Mouse);
  // Longer than a string holds in place, so any copy the text or its layout makes would allocate.
  std::vector<std::string> wins;
  for (int i = 0; i < 10; ++i) wins.push_back("you won " + std::to_string(1000 + 37 * i) + " gems");
  int64_t frame = 0;
  // The mouse crosses the rows and back; every label shows another win; the layout is queued from the
  // deepest label and from the column, so the pass orders them by depth.
  const auto frames = [&](int count) {
    int64_t made = 0;
    for (int i = 0; i < count; ++i, ++frame) {
      const float t = static_cast<float>(frame % 60) / 60.0f;
      mouse.MoveTo({540, 1920 * (t < 0.5f ? 2 * t : 2 - 2 * t)});
      made += AllocationsDuring([&] {
        for (size_t k = 0; k < labels.size(); ++k) labels[k]->text = wins[static_cast<size_t>(frame + static_cast<int64_t>(k)) % wins.size()];
        engine::LayoutRebuilder::MarkLayoutForRebuild(labels.back()->rectTransform());
        engine::LayoutRebuilder::MarkLayoutForRebuild(columnRect);
        ui.world.Step();
      });
    }
    return made;
  };
  frames(120);
  EXPECT_EQ(frames(120), 0);
}

// A pooled popup's amount showing longer numbers as the wins grow: its mesh keeps room ahead of its
// length, so a text growing a character at a time makes its mesh's room a few times, not at every length.
TEST(WindowFrameAllocationTest, ATextGrowingACharacterAtATimeMakesItsMeshRoomOnlyAFewTimes) {
  engine::testing::UiScene ui{540, 960};
  engine::Text* amount = engine::testing::Element(ui.world, "Amount", ui.root->gameObject(), {20, 100, 500, 80})
                             ->gameObject()
                             ->AddComponent<engine::Text>();
  amount->fontSize = 20;
  ui.world.Step();
  int roomsMade = 0;
  size_t room = 0;
  for (int n = 1; n <= 24; ++n) {
    amount->text = "+" + std::string(static_cast<size_t>(n), '7');
    ui.world.Step();
    const engine::UIMesh& mesh = amount->mesh();
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(4 * (n + 1)));
    if (mesh.vertices.capacity() != room) ++roomsMade;
    room = mesh.vertices.capacity();
  }
  // From 8 vertices to 100: room made at 8, 16, 32, 64 and 128, where a mesh sized exactly made it 24 times.
  EXPECT_LE(roomsMade, 5);
}

// Popups showing a new number every frame: each number's picture is made, old ones are dropped.
TEST(WindowFrameAllocationTest, DrawListsOfTextsShowingNewNumbersAllocateNothingOnceWarm) {
  engine::testing::UiScene ui{540, 960};
  std::vector<engine::Text*> popups;
  for (int i = 0; i < 8; ++i) {
    engine::Text* text = engine::testing::Element(ui.world, "Popup", ui.root->gameObject(), {20, 100.0f * i, 400, 80})
                             ->gameObject()
                             ->AddComponent<engine::Text>();
    text->fontSize = 40;
    popups.push_back(text);
  }
  std::string error;
  std::unique_ptr<engine::render::OffscreenPicture> picture = engine::render::OffscreenPicture::Create(540, 960, error);
  ASSERT_TRUE(picture) << error;
  std::vector<std::string> numbers;  // made before, as a popup's formatted amount is
  for (int i = 0; i < 8 * 600; ++i) numbers.push_back("+" + std::to_string(1000 + 7 * i));
  size_t next = 0;
  int primitives = 0;
  const auto frames = [&](int count) {
    int64_t made = 0;
    for (int f = 0; f < count; ++f) {
      made += AllocationsDuring([&] {
        for (engine::Text* popup : popups) popup->text = numbers[next++];
        ui.world.Step();
        primitives = picture->List();
      });
    }
    return made;
  };
  frames(200);
  EXPECT_EQ(frames(400), 0);
  EXPECT_EQ(primitives, 8) << "one picture per number";
}

// A landing's glow and a slot's punch: pictures scaling in and out, each time through slightly different
// sizes (frame times differ), with pauses longer than a picture size is kept unused.
TEST(WindowFrameAllocationTest, DrawListsOfPicturesScalingInAndOutAllocateNothingOnceOneCycleMadeTheirSizes) {
  engine::testing::UiScene ui{540, 960};
  engine::Image* glow = engine::testing::ImageElement(ui.world, "Glow", ui.root->gameObject(), {100, 300, 260, 100});
  engine::Image* slot = engine::testing::ImageElement(ui.world, "Slot", ui.root->gameObject(), {200, 600, 56, 60});
  engine::ShowPicture(glow, "glow");
  engine::ShowPicture(slot, "slot");
  std::string error;
  std::unique_ptr<engine::render::OffscreenPicture> picture = engine::render::OffscreenPicture::Create(540, 960, error);
  ASSERT_TRUE(picture) << error;
  // `shift` moves every size of the cycle by a little over a pixel per step.
  const auto cycle = [&](float shift) {
    int64_t made = 0;
    for (int f = 0; f <= 60; ++f) {
      const float t = static_cast<float>(f) / 60.0f;
      const float scale = 0.2f + 0.005f * shift + 1.2f * (t < 0.5f ? 2 * t : 2 - 2 * t);
      made += AllocationsDuring([&] {
        glow->rectTransform()->SetLocalScale({scale, scale, 1});
        slot->rectTransform()->SetLocalScale({1 + scale / 2, 1 + scale / 2, 1});
        ui.world.Step();
        picture->List();
      });
    }
    // A pause with both at rest, longer than a size goes unused before it may be dropped.
    glow->rectTransform()->SetLocalScale({1, 1, 1});
    slot->rectTransform()->SetLocalScale({1, 1, 1});
    for (int f = 0; f < 300; ++f) {
      made += AllocationsDuring([&] {
        ui.world.Step();
        picture->List();
      });
    }
    return made;
  };
  for (int k = 0; k < 8; ++k) cycle(static_cast<float>(k));
  // Each size now between two seen before.
  int64_t made = 0;
  for (int k = 0; k < 7; ++k) made += cycle(static_cast<float>(k) + 0.5f);
  EXPECT_EQ(made, 0);
}

// A batch of new items (chips, popups) drawn for the first time: the painter's part of that frame.
TEST(WindowFrameAllocationTest, DrawListsOfGraphicsShownForTheFirstTimeAllocateNothingInThePainter) {
  engine::testing::UiScene ui{540, 960};
  const auto addText = [&](const std::string& value, float y) {
    engine::Text* text = engine::testing::Element(ui.world, "Label", ui.root->gameObject(), {300, y, 200, 40})
                             ->gameObject()
                             ->AddComponent<engine::Text>();
    text->fontSize = 30;
    text->text = value;
  };
  const auto addImage = [&](float y) {
    engine::ShowPicture(engine::testing::ImageElement(ui.world, "Chip", ui.root->gameObject(), {20, y, 100, 40}), "glow");
  };
  addText("+1", 10);
  addImage(10);
  std::string error;
  std::unique_ptr<engine::render::OffscreenPicture> picture = engine::render::OffscreenPicture::Create(540, 960, error);
  ASSERT_TRUE(picture) << error;
  for (int i = 0; i < 3; ++i) {
    ui.world.Step();
    picture->List();
  }
  constexpr int kNew = 40;
  for (int i = 0; i < kNew; ++i) {
    addText("+" + std::to_string(i + 2), 60.0f + 20 * i);
    addImage(60.0f + 20 * i);
  }
  ui.world.Step();  // the new items' meshes and lists made
  int primitives = 0;
  EXPECT_EQ(AllocationsDuring([&] { primitives = picture->List(); }), 0);
  EXPECT_EQ(primitives, 2 * (kNew + 1));
}

// A bar shrinking to nothing: each frame needs a size of its picture never made before.
TEST(WindowFrameAllocationTest, PicturesMadeAtNewSizesBelowTheLargestMadeAllocateNothing) {
  std::string error;
  const std::unique_ptr<engine::render::SdlSession> session = engine::render::SdlSession::Open(false, {}, error);
  ASSERT_TRUE(session) << error;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  {
    engine::render::SpriteTextures pictures(renderer);
    ASSERT_TRUE(pictures.Find("glow", 300, 120, 260, 100));  // the largest first
    pictures.EndFrame();
    const uint64_t before = pictures.Rasterised();
    const int64_t made = AllocationsDuring([&] {
      for (float wide = 290; wide > 60; wide -= 12) {
        EXPECT_TRUE(pictures.Find("glow", wide, wide * 0.4f, 260, 100));
        pictures.EndFrame();
      }
    });
    EXPECT_EQ(made, 0);
    EXPECT_GE(pictures.Rasterised() - before, 15u) << "a new size in most frames";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(WindowFrameAllocationTest, OneShotSoundsAllocateNothingOnceTheRecordHasItsSize) {
  engine::testing::World world;
  auto* source = world.Create("Speaker")->AddComponent<engine::AudioSource>();
  const auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"chip_landing_in_slot", 0.4f, {}});
  const auto shots = [&](int count) {
    for (int i = 0; i < count; ++i) source->PlayOneShot(clip);
  };
  shots(static_cast<int>(engine::AudioSource::kRecordedRequests) + 1);  // the record full once, its older half dropped
  world.StepFor(1000);  // every shot over
  EXPECT_EQ(AllocationsDuring([&] { shots(1000); }), 0);  // past another drop of the older half
  EXPECT_EQ(source->requests().back().clip, "chip_landing_in_slot");
  EXPECT_EQ(source->requests().back().kind, engine::AudioRequest::Kind::PlayOneShot);
}

TEST(WindowFrameAllocationTest, ASamplerDrawsBatchAfterBatchWithoutAllocating) {
  game::RandomDistribution sampler(std::vector<int32_t>{3, 5, 8}, std::vector<float>{0.2f, 0.3f, 0.5f}, 16);
  sampler.SetUniformSource(game::MakeSeededUniformSource(7));
  for (int i = 0; i < 16; ++i) sampler.GetValue();  // the first batch made
  int32_t sum = 0;
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 16 * 40; ++i) sum += sampler.GetValue();
            }),
            0);
  EXPECT_GT(sum, 0);
}

}  // namespace
}  // namespace tovak::app
