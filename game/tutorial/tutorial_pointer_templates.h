#pragma once
// The layouts of the four tutorial pointers, registered as prefabs under the paths the tutorial overlay
// loads its pointer templates from. A pointer is an 80 x 80 rect anchored at its parent's centre whose
// images take no raycasts, so that a pointer over a control never catches the tap meant for it.

namespace tovak::game {

// Registers the four layouts under TutorialTemplatePaths (a later registration at a path replaces an
// earlier one). Main thread, before the tutorial overlay is built.
void RegisterTutorialPointerTemplates();

}  // namespace tovak::game
