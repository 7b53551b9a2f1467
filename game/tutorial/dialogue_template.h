#pragma once
// The layout of the tutorial's speech bubble: the six shapes (left, middle and right, standard and long)
// with their text areas and the one text that moves between them; registered as a prefab under the path
// the tutorial overlay loads its bubble template from.

namespace tovak::game {

// Registers the layout under TutorialTemplatePaths::Dialogue (a later registration at the path replaces
// an earlier one). Main thread, before the tutorial overlay is built.
void RegisterDialogueBubbleTemplate();

}  // namespace tovak::game
