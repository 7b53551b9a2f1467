#pragma once
// The game's sounds, each made from its recipe: the file name it is packaged as ("Sounds/<name>.wav")
// and the samples.

#include <functional>
#include <string>
#include <vector>

#include "tools/sound_maker/synth.h"

namespace tovak::tools {

struct SoundRecipe {
  std::string name;
  std::function<Sound()> make;
};

const std::vector<SoundRecipe>& SoundRecipes();

}  // namespace tovak::tools
