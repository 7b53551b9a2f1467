/*
 * Keeps the edited text as UTF-16 units and derives the UTF-8 text and the display from them.
 * While the field is focused, LateUpdate hands the frame's typing to AppendTyped, which passes it
 * unit by unit to Insert or Backspace. These and Assign alter the units and then call Changed,
 * which refreshes the derived state before it raises the event.
 */
#include "engine/ui/input_field.h"

#include <cstring>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace tovak::engine {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiLetter(char16_t c) { return IsLower(c) || IsUpper(c); }
bool Contains(const std::u16string& s, char16_t c) { return s.find(c) != std::u16string::npos; }

// Gives the rule a content type implies; Insert asks for it when characterValidation is None, so
// an explicit rule wins over the content type.
InputField::CharacterValidation RuleOf(InputField::ContentType type) {
  using T = InputField::ContentType;
  using V = InputField::CharacterValidation;
  switch (type) {
    case T::IntegerNumber: return V::Integer;
    case T::DecimalNumber: return V::Decimal;
    case T::Alphanumeric: return V::Alphanumeric;
    case T::Name: return V::Name;
    case T::EmailAddress: return V::EmailAddress;
    case T::Standard:
    case T::Password: return V::None;
  }
  return V::None;
}

}  // namespace

char16_t InputField::Validate(CharacterValidation rule, const std::u16string& text, int pos, char16_t ch) {
  // The unit before the insertion point, or 0 at the start or when pos lies outside the text.
  const char16_t last = pos > 0 && pos <= static_cast<int>(text.size()) ? text[static_cast<size_t>(pos - 1)] : u'\0';
  switch (rule) {
    case CharacterValidation::None:
      return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
      if (IsDigit(ch)) return ch;
      // A minus is taken at the very front, and not before another one, so "-12-3" typed in order
      // becomes "-123".
      if (ch == u'-' && pos == 0 && (text.empty() || text[0] != u'-')) return ch;
      if (rule == CharacterValidation::Decimal && (ch == u'.' || ch == u',') && !Contains(text, u'.') && !Contains(text, u','))
        return ch;
      return 0;
    case CharacterValidation::Alphanumeric:
      return IsDigit(ch) || IsAsciiLetter(ch) ? ch : 0;
    case CharacterValidation::Name:
      if (IsAsciiLetter(ch) || ch >= 0x80) {
        // Each word starts upper-case and goes on lower-case.
        const bool wordStart = pos == 0 || last == u' ';
        if (IsLower(ch) && wordStart) return static_cast<char16_t>(ch - u'a' + u'A');
        if (IsUpper(ch) && !wordStart && last != u'\'') return static_cast<char16_t>(ch - u'A' + u'a');
        return ch;
      }
      // One apostrophe per text, and it must follow something other than a space. A capital typed
      // right after it is kept, so both "O'Neil" and "O'neil" can be entered.
      if (ch == u'\'') return last != u' ' && last != u'\'' && pos > 0 && !Contains(text, u'\'') ? ch : 0;
      if (ch == u' ') return pos > 0 && last != u' ' && last != u'\'' ? ch : 0;
      return 0;
    case CharacterValidation::EmailAddress:
      if (IsDigit(ch) || IsAsciiLetter(ch)) return ch;
      if (ch == u'@') return Contains(text, u'@') ? 0 : ch;
      if (ch == u'.') return last != u'.' && pos > 0 ? ch : 0;
      // The bound keeps the narrowing to char lossless. A zero unit matches the string's
      // terminator in strchr, but returning it still means refusal.
      if (ch < 0x80 && std::strchr("!#$%&'*+-/=?^_`{|}~", static_cast<char>(ch)) != nullptr) return ch;
      return 0;
  }
  return 0;
}

void InputField::Assign(const std::string& value, bool notify) {
  std::u16string units = utf::ToUtf16(value);
  if (characterLimit > 0 && static_cast<int>(units.size()) > characterLimit) {
    units.resize(static_cast<size_t>(characterLimit));
    // The cut may fall inside a surrogate pair; the orphaned first half goes too, so the result
    // can be one unit shorter than the limit.
    if (!units.empty() && utf::IsHighSurrogate(units.back())) units.pop_back();
  }
  if (units == units_) return;
  units_ = std::move(units);
  Changed(notify);
}

// The UTF-8 copy and the display are updated before the event, so handlers already read the new
// text from the field.
void InputField::Changed(bool notify) {
  text_ = utf::FromUtf16(units_);
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (Text* t = textComponent.get()) {
    if (contentType == ContentType::Password) {
      size_t count = 0;
      for (size_t i = 0; i < units_.size(); ++i)
        if (!utf::IsLowSurrogate(units_[i]) || i == 0 || !utf::IsHighSurrogate(units_[i - 1])) ++count;
      t->text = std::string(count, '*');
    } else {
      t->text = text_;
    }
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(units_.empty());
}

void InputField::Insert(char16_t ch) {
  if (readOnly) return;
  if (characterLimit > 0 && static_cast<int>(units_.size()) >= characterLimit) return;
  const int pos = static_cast<int>(units_.size());
  if (onValidateInput) {
    ch = onValidateInput(text_, pos, ch);
  } else {
    const CharacterValidation rule = characterValidation != CharacterValidation::None ? characterValidation : RuleOf(contentType);
    ch = Validate(rule, units_, pos, ch);
  }
  if (ch == 0) return;
  units_.push_back(ch);
  Changed(true);
}

void InputField::Backspace() {
  if (readOnly || units_.empty()) return;
  // Removes both halves of a pair at once, since leaving the first would keep a lone surrogate in
  // the text.
  const bool pair = units_.size() >= 2 && utf::IsLowSurrogate(units_.back()) && utf::IsHighSurrogate(units_[units_.size() - 2]);
  units_.resize(units_.size() - (pair ? 2 : 1));
  Changed(true);
}

void InputField::AppendTyped(std::string_view utf8) {
  for (char16_t unit : utf::ToUtf16(utf8)) {
    if (unit == u'\b') {
      Backspace();
    } else if (unit == u'\n' || unit == u'\r') {
      // Submit is raised before the edit ends, and whatever was typed after the line break in the
      // same batch is dropped.
      onSubmit.Invoke(text_);
      DeactivateInputField();
      return;
    } else {
      Insert(unit);
    }
  }
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that deactivates the field again returns early and
  // onEndEdit is raised once per edit.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
  Selectable::OnDeselect();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  ShowText();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::LateUpdate() {
  // A read-only field can hold the focus but ignores its typing, line breaks included.
  if (!focused_ || readOnly) return;
  const std::string& typed = Input::inputString();
  if (!typed.empty()) AppendTyped(std::string(typed));
}

}  // namespace tovak::engine
