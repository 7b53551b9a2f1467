/*
 * Drives input fields the way a player would, with simulated taps and typing in a stepped world,
 * then checks the text, the label, the focus and the recorded events. Field builds the scene and
 * collects the event values, and TapAndType runs the frames, so the expectations after it see the
 * finished input.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::ImageElement;
using testing::UiScene;

struct Field {
  UiScene ui{1000, 1000};
  InputField* field;
  Text* label;
  Text* placeholder;
  std::vector<std::string> values;
  std::vector<std::string> ended;
  // Declared last and so destroyed first, before the vectors its handlers write to. Those handlers
  // capture this, so a Field must stay where it was built.
  SubscriptionSet subscriptions;

  Field() {
    Image* box = ImageElement(ui.world, "Name", ui.root->gameObject(), {100, 100, 600, 80});
    label = Element(ui.world, "Text", box->gameObject(), {0, 0, 600, 80})->gameObject()->AddComponent<Text>();
    placeholder = Element(ui.world, "Placeholder", box->gameObject(), {0, 0, 600, 80})->gameObject()->AddComponent<Text>();
    // Both texts cover the whole box; without this they could take the tap meant for the field.
    label->raycastTarget = placeholder->raycastTarget = false;
    field = box->gameObject()->AddComponent<InputField>();
    field->textComponent = label;
    field->placeholder = placeholder;
    field->SetTextWithoutNotify("");
    subscriptions.Add(field->onValueChanged.Subscribe([this](const std::string& v) { values.push_back(v); }));
    subscriptions.Add(field->onEndEdit.Subscribe([this](const std::string& v) { ended.push_back(v); }));
  }

  void TapAndType(const std::string& typed) {
    InputSimulator finger;
    finger.Tap(ScreenPointOf(*field->gameObject()));
    finger.Type(typed);
    ui.world.StepUntil([&] { return finger.IsIdle(); });
    ui.world.Step();
  }
};

TEST(InputFieldTest, ATapFocusesAndTypingGoesThroughTheValidator) {
  Field f;
  // Refuses digits, upper-cases the rest, as a per-character validator may.
  f.field->onValidateInput = [](const std::string& text, int index, char16_t c) -> char16_t {
    // Holds because typing is added at the end and this text is ASCII, where UTF-8 bytes and
    // UTF-16 units count the same.
    EXPECT_EQ(static_cast<int>(text.size()), index);
    if (c >= u'0' && c <= u'9') return 0;
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  };
  EXPECT_TRUE(f.placeholder->enabled());
  // The refused 1 raises no event, while the backspace does, which is why "AB" is recorded twice.
  f.TapAndType("ab1c\bd");
  EXPECT_TRUE(f.field->isFocused());
  EXPECT_EQ(f.field->text(), "ABD");
  EXPECT_EQ(f.label->text, "ABD");
  EXPECT_FALSE(f.placeholder->enabled());
  EXPECT_EQ(f.values, (std::vector<std::string>{"A", "AB", "ABC", "AB", "ABD"}));

  // The second tap keeps the text, so typing continues after "ABD".
  f.TapAndType("e\n");
  EXPECT_EQ(f.field->text(), "ABDE");
  EXPECT_FALSE(f.field->isFocused());
  EXPECT_EQ(f.ended, (std::vector<std::string>{"ABDE"}));
}

TEST(InputFieldTest, AValidatorSeesEachHalfOfAPairAndCanRefuseEmoji) {
  Field f;
  f.field->onValidateInput = [](const std::string&, int, char16_t c) -> char16_t {
    // The range covers both halves of a pair, so neither is left behind; e-acute is a single unit
    // below it and passes.
    return c >= 0xD800 && c <= 0xDFFF ? 0 : c;
  };
  f.TapAndType("h\xF0\x9F\x98\x80i\xC3\xA9");  // h, an emoji (two UTF-16 units), i, e-acute
  EXPECT_EQ(f.field->text(), "hi\xC3\xA9");
}

TEST(InputFieldTest, BuiltInRulesLimitAndPassword) {
  struct Case {
    InputField::CharacterValidation rule;
    std::string typed, text;
  };
  using V = InputField::CharacterValidation;
  // Refused characters are skipped and typing goes on. In the Name case the leading spaces fall
  // away, "jOHN" is recased to "John", and the n after the apostrophe stays lower-case.
  const std::vector<Case> cases = {
      {V::Integer, "-12-3a4", "-1234"},
      {V::Decimal, "3.1,4.1", "3.141"},
      {V::Alphanumeric, "a-b_C9!", "abC9"},
      {V::Name, "  jOHN o'neil", "John O'neil"},
      {V::EmailAddress, "a..b@c@d.e", "a.b@cd.e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Field f;
    f.field->characterValidation = c.rule;
    f.TapAndType(c.typed);
    EXPECT_EQ(f.field->text(), c.text);
  }
  Field f;
  f.field->characterLimit = 4;
  f.field->contentType = InputField::ContentType::Password;
  f.TapAndType("secret");
  EXPECT_EQ(f.field->text(), "secr");
  EXPECT_EQ(f.label->text, "****");
  // Text set by code is cut to the limit as well, but does not pass through the validation.
  f.field->SetText("abcdefgh");
  EXPECT_EQ(f.field->text(), "abcd");
}

TEST(InputFieldTest, ReadOnlyAndNotInteractableFieldsTakeNoTyping) {
  {
    Field f;
    f.field->readOnly = true;
    f.TapAndType("x");
    EXPECT_EQ(f.field->text(), "");
  }
  Field g;
  g.field->interactable = false;
  g.TapAndType("x");
  EXPECT_FALSE(g.field->isFocused());
  EXPECT_EQ(g.field->text(), "");
}

}  // namespace
}  // namespace tovak::engine
