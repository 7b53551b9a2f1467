// A person's tool: makes the game's sounds and writes them as mono 16-bit WAV files into a folder,
// the packaged "Sounds" of assets/ by default. Run it again after changing a recipe and commit the files.
//
//   sound_maker [FOLDER]

#include <filesystem>
#include <iostream>

#include "engine/audio/wav_file.h"
#include "tools/sound_maker/sound_recipes.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(TOVAK_SOUNDS_DIR);
  std::error_code error;
  fs::create_directories(folder, error);
  for (const tovak::tools::SoundRecipe& recipe : tovak::tools::SoundRecipes()) {
    const tovak::tools::Sound sound = recipe.make();
    const fs::path file = folder / (recipe.name + ".wav");
    if (!tovak::engine::WriteMonoWav(file, sound.samples, tovak::tools::kSampleRate)) {
      std::cerr << "sound_maker: cannot write " << file << "\n";
      return 1;
    }
    std::cout << file.string() << " " << sound.samples.size() * 1000 / tovak::tools::kSampleRate << " ms\n";
  }
  return 0;
}
