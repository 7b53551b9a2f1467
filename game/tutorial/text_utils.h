#pragma once
// TextUtils: the typing effect shared by the dialogue bubble and a tutorial's description: a routine that
// reveals a text a few characters per frame, and the instant form. Main thread only.

#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace tovak::game {

class TextUtils {
 public:
  // Sets the text with no character visible, then reveals charsPerSecond characters per second of frame
  // time (unscaled or scaled), from the frame of the call; ends when every character shows, when the
  // component is gone, or (OperationCanceled) with the token. Run it through Behaviour::StartRoutine.
  static engine::Task<void> TextWithTypeRoutine(engine::Ref<engine::Text> textComponent, std::string text,
                                                float charsPerSecond, bool useUnscaledTime,
                                                engine::CancellationToken token);
  // Sets the text with every character visible.
  static void ShowAllTextInstantly(engine::Text* textComponent, const std::string& text);
};

}  // namespace tovak::game
