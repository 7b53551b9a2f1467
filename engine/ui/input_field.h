#pragma once
// InputField: a single line of text the player types into. A press selects and focuses it; while it is
// focused it takes the characters typed each frame (Input::inputString: "\b" deletes the last character,
// "\n" submits and ends the edit); losing the selection ends the edit. The text component shows the text
// (as '*' for passwords), the placeholder shows while the text is empty.
//
// Characters are judged one UTF-16 unit at a time, as typed: onValidateInput (when set) gets the text, the
// place of the new character and the character, and returns the character to insert, or 0 to refuse it;
// without it the characterValidation rule applies. Members are set by the layout or by scripts;
// handlers subscribe to the events. Main thread only.

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace tovak::engine {

class Graphic;
class Text;

class InputField : public Selectable {
 public:
  enum class ContentType { Standard = 0, Password = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5, EmailAddress = 6 };
  enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
  using Validator = Delegate<char16_t(const std::string& text, int charIndex, char16_t addedChar)>;

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  CharacterValidation characterValidation = CharacterValidation::None;
  int characterLimit = 0;  // in UTF-16 units; 0 for none
  bool readOnly = false;
  Validator onValidateInput;  // an empty validator leaves the rule to characterValidation

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  // UTF-8. A unit no UTF-8 can carry (a lone surrogate) reads as U+FFFD.
  const std::string& text() const { return text_; }
  // Cut to characterLimit; invokes onValueChanged when it changes.
  void SetText(const std::string& value) { Assign(value, true); }
  void SetTextWithoutNotify(const std::string& value) { Assign(value, false); }

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  // Ends the edit: onEndEdit with the text.
  void DeactivateInputField();

  // Takes the characters as typed, one by one, through the validation (what a focused field does with
  // each frame's typing). UTF-8.
  void AppendTyped(std::string_view utf8);

  // The built-in rule for one character (what characterValidation applies).
  static char16_t Validate(CharacterValidation rule, const std::u16string& text, int pos, char16_t ch);

  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Assign(const std::string& value, bool notify);
  void Changed(bool notify);
  void Insert(char16_t ch);
  void Backspace();
  void ShowText();

  std::u16string units_;
  std::string text_;
  bool focused_ = false;
};

}  // namespace tovak::engine
