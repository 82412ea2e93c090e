// Text laid out with Pango and the text field on the offscreen backend: typing, the caret,
// the 255-byte limit on whole UTF-8 characters, how an edit ends, and keys a host forwards.
#include <string>

#include "KitTestSupport.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/TextLayout.h"
#include "platform/vst/AudioEffect.h"

namespace {

VstKeyCode character(int32_t c) {
    VstKeyCode key;
    key.character = c;
    return key;
}

VstKeyCode virtualKey(unsigned char virt, unsigned char modifier = 0) {
    VstKeyCode key;
    key.virt = virt;
    key.modifier = modifier;
    return key;
}

TEST(TextLayout, CaretsStepOverWholeCharactersAndGrowWithTheText) {
    // "aé" with é as e and a combining acute accent, then a three-byte and a four-byte character.
    const std::string text = "ae\xcc\x81\xe2\x82\xac\xf0\x9f\x8e\xb5z";
    TextLayout layout(kNormalFontSmall);
    layout.setText(text.c_str());
    std::vector<size_t> carets{0};
    for (size_t i = 0; i < 6; ++i) carets.push_back(layout.nextCaretIndex(carets.back()));
    EXPECT_EQ(carets, (std::vector<size_t>{0, 1, 4, 7, 11, 12, 12}));
    for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(layout.previousCaretIndex(carets[i]), carets[i - 1]);
    double previous = -1;
    for (size_t i = 0; i + 1 < carets.size(); ++i) {
        const double x = layout.getCaretX(carets[i]);
        EXPECT_GT(x, previous) << "caret " << i;
        previous = x;
        EXPECT_EQ(layout.getIndexAt(x + 0.2), carets[i]) << "caret " << i;
    }
    EXPECT_NEAR(layout.getCaretX(text.size()), layout.getWidth(), 0.01);
    EXPECT_GT(layout.getLineHeight(), 11);
    EXPECT_LT(layout.getLineHeight(), 16);
}

TEST(TextLayout, BytesThatAreNotUtf8KeepTheirPlaces) {
    TextLayout layout(kNormalFontSmall);
    layout.setText("a\xff\xfe" "b");
    EXPECT_EQ(layout.getText(), "a\xff\xfe" "b");
    EXPECT_EQ(layout.nextCaretIndex(1), 2u);
    EXPECT_GT(layout.getCaretX(3), layout.getCaretX(1));
    TextLayout empty(kNormalFontSmall);
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_EQ(empty.getIndexAt(50), 0u);
}

TEST(Utf8Cut, NeverSplitsACharacter) {
    struct Case {
        std::string text;
        size_t max;
        size_t expected;
    };
    const Case cases[] = {
        {"abc", 5, 3},
        {"abc", 2, 2},
        {"a\xc3\xa9", 2, 1},          // é would be split
        {"a\xc3\xa9", 3, 3},
        {"ab\xe2\x82\xac", 3, 2},     // € split after its first byte
        {"ab\xe2\x82\xac", 4, 2},     // and after its second
        {"a\xf0\x9f\x8e\xb5", 4, 1},
        {"a\xf0\x9f\x8e\xb5", 5, 5},
        {"a\x80\x80\x80\x80\x80", 3, 3},  // stray continuation bytes count one each
    };
    for (const Case& c : cases) EXPECT_EQ(utf8Cut(c.text.data(), c.text.size(), c.max), c.expected) << c.text;
}

class TextEditTest : public OffscreenFrameTest {
protected:
    void SetUp() override {
        openFrame(300, 100, &listener);
        field = new CTextEdit(CRect(20, 20, 140, 36), &listener, 35, "Name");
        frame->addView(field);
        other = new CTextEdit(CRect(20, 50, 140, 66), &listener, 36, "Other");
        frame->addView(other);
    }
    void click(const CPoint& where) {
        screen->press(where);
        screen->release(where);
    }
    void type(const std::u32string& text) {
        for (char32_t c : text) {
            EXPECT_EQ(screen->keyDown(character(static_cast<int32_t>(c))), 1);
            EXPECT_EQ(screen->keyUp(character(static_cast<int32_t>(c))), 1);
        }
    }
    int32_t press(unsigned char virt, unsigned char modifier = 0) {
        const int32_t down = screen->keyDown(virtualKey(virt, modifier));
        screen->keyUp(virtualKey(virt, modifier));
        return down;
    }

    RecordingListener listener;
    CTextEdit* field = nullptr;
    CTextEdit* other = nullptr;
};

TEST_F(TextEditTest, AClickGivesTheFieldTheKeyboardAndReturnCommits) {
    EXPECT_FALSE(screen->hasKeyboardFocus());
    click(CPoint(139, 28));  // right of the text: the caret goes to the end
    ASSERT_TRUE(field->isTextEditing());
    EXPECT_TRUE(screen->hasKeyboardFocus());
    EXPECT_EQ(field->getCaret(), 4u);
    type(U" f\u00fcr \u0416\U0001F3B5");
    EXPECT_STREQ(field->getText(), "Name f\xc3\xbcr \xd0\x96\xf0\x9f\x8e\xb5");
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(press(VKEY_RETURN), 1);
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_FALSE(screen->hasKeyboardFocus());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"begin 35", "changed", "end 35"}));
    // Keys after the edit are nobody's.
    EXPECT_EQ(screen->keyDown(character('x')), -1);
}

TEST_F(TextEditTest, EscapeRestoresAndAClickElsewhereCommits) {
    click(CPoint(30, 28));
    type(U"xy");
    EXPECT_EQ(press(VKEY_ESCAPE), 1);
    EXPECT_STREQ(field->getText(), "Name");
    EXPECT_TRUE(listener.log.empty());
    EXPECT_FALSE(screen->hasKeyboardFocus());

    click(CPoint(139, 28));
    type(U"!");
    click(CPoint(200, 80));  // on no view
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_STREQ(field->getText(), "Name!");
    EXPECT_EQ(listener.count("changed"), 1);

    // A click on the other field commits the first and starts the second.
    click(CPoint(139, 28));
    type(U"?");
    click(CPoint(139, 58));
    EXPECT_STREQ(field->getText(), "Name!?");
    EXPECT_TRUE(other->isTextEditing());
    EXPECT_EQ(listener.count("changed"), 2);
    EXPECT_TRUE(screen->hasKeyboardFocus());
}

TEST_F(TextEditTest, AWindowClosingUnderAnEditTellsNoOne) {
    click(CPoint(139, 28));
    type(U"x");
    field->remember();
    frame->close();
    frame = nullptr;
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_TRUE(listener.log.empty());
    field->forget();
}

TEST_F(TextEditTest, CaretKeysMoveOverWholeCharacters) {
    field->setText("a\xc3\xa9\xe2\x82\xac" "b");  // a é € b
    click(CPoint(139, 28));
    ASSERT_EQ(field->getCaret(), 7u);
    press(VKEY_LEFT);
    EXPECT_EQ(field->getCaret(), 6u);
    press(VKEY_LEFT);
    EXPECT_EQ(field->getCaret(), 3u);
    press(VKEY_BACK);  // removes é, both bytes
    EXPECT_STREQ(field->getText(), "a\xe2\x82\xac" "b");
    EXPECT_EQ(field->getCaret(), 1u);
    press(VKEY_DELETE);  // removes €, all three
    EXPECT_STREQ(field->getText(), "ab");
    press(VKEY_HOME);
    EXPECT_EQ(field->getCaret(), 0u);
    press(VKEY_BACK);  // nothing before the start
    type(U"[");
    press(VKEY_END);
    type(U"]");
    press(VKEY_DELETE);  // nothing after the end
    EXPECT_STREQ(field->getText(), "[ab]");
    press(VKEY_RIGHT);
    EXPECT_EQ(field->getCaret(), 4u);
    // A click places the caret between the characters it falls between.
    screen->press(CPoint(22, 28));
    screen->release(CPoint(22, 28));
    EXPECT_LE(field->getCaret(), 1u);
}

TEST_F(TextEditTest, SelectionsAreReplacedByTypingAndRemovedByBackspace) {
    VstKeyCode selectAllKey = character('a');
    selectAllKey.modifier = MODIFIER_CONTROL;
    click(CPoint(139, 28));
    // A double click selects all; typing replaces it.
    screen->press(CPoint(139, 28), 1, 0, 1000);
    screen->release(CPoint(139, 28));
    screen->press(CPoint(139, 28), 1, 0, 1100);
    screen->release(CPoint(139, 28));
    size_t from = 0, to = 0;
    field->getSelection(from, to);
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 4u);
    type(U"Spring");
    EXPECT_STREQ(field->getText(), "Spring");
    // Shift+Home selects back to the start, Left collapses to it.
    EXPECT_EQ(press(VKEY_LEFT), 1);
    EXPECT_EQ(press(VKEY_HOME, MODIFIER_SHIFT), 1);
    field->getSelection(from, to);
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 5u);
    press(VKEY_LEFT);
    field->getSelection(from, to);
    EXPECT_EQ(from, to);
    EXPECT_EQ(field->getCaret(), 0u);
    // Shift+Right twice and Backspace remove two characters.
    press(VKEY_RIGHT, MODIFIER_SHIFT);
    press(VKEY_RIGHT, MODIFIER_SHIFT);
    press(VKEY_BACK);
    EXPECT_STREQ(field->getText(), "ring");
    // Ctrl+A is the field's; Delete removes all.
    EXPECT_EQ(screen->keyDown(selectAllKey), 1);
    press(VKEY_DELETE);
    EXPECT_STREQ(field->getText(), "");
    // A drag selects what it passes over.
    field->setText("abcdef");
    screen->press(CPoint(22, 28), 1, 0, 5000);
    screen->move(CPoint(139, 28));
    screen->release(CPoint(139, 28));
    field->getSelection(from, to);
    EXPECT_LE(from, 1u);
    EXPECT_EQ(to, 6u);
    // A full field takes a character in place of a selected one.
    field->setText(std::string(255, 'x').c_str());
    press(VKEY_LEFT, MODIFIER_SHIFT);
    type(U"y");
    EXPECT_EQ(std::string(field->getText()), std::string(254, 'x') + "y");
    press(VKEY_LEFT, MODIFIER_SHIFT);
    type(U"\u00e9");  // two bytes where one is free
    EXPECT_EQ(std::string(field->getText()), std::string(254, 'x') + "y");
}

TEST_F(TextEditTest, TheTextHoldsAtMost255BytesOfWholeCharacters) {
    field->setText(std::string(254, 'x').c_str());
    click(CPoint(139, 28));
    type(U"\u00e9");  // two bytes: no room
    EXPECT_EQ(std::string(field->getText()).size(), 254u);
    type(U"y");
    type(U"z");
    EXPECT_EQ(std::string(field->getText()), std::string(254, 'x') + "y");
    press(VKEY_RETURN);

    // A longer text is cut before the character that would not fit.
    const std::string longText = std::string(253, 'x') + "\xe2\x82\xac" + "tail";
    field->setText(longText.c_str());
    EXPECT_EQ(std::string(field->getText()), std::string(253, 'x'));
    char copy[256];
    field->getText(copy);
    EXPECT_EQ(std::string(copy), std::string(253, 'x'));
}

TEST_F(TextEditTest, KeysTheFieldDoesNotUseAreLeftToTheHost) {
    click(CPoint(139, 28));
    struct Case {
        VstKeyCode key;
        int32_t answer;
    };
    const Case cases[] = {
        {character('s'), 1},
        {[] { VstKeyCode k = character('s'); k.modifier = MODIFIER_CONTROL; return k; }(), -1},
        {[] { VstKeyCode k = character('a'); k.modifier = MODIFIER_CONTROL | MODIFIER_ALTERNATE; return k; }(), -1},
        {[] { VstKeyCode k = character('s'); k.modifier = MODIFIER_ALTERNATE; return k; }(), -1},
        {[] { VstKeyCode k = character('S'); k.modifier = MODIFIER_SHIFT; return k; }(), 1},
        {virtualKey(VKEY_TAB), -1},
        {virtualKey(VKEY_UP), -1},
        {virtualKey(VKEY_F5), -1},
        {virtualKey(VKEY_PAGEDOWN), -1},
        {virtualKey(VKEY_LEFT), 1},
        {character(0x7f), -1},
        {character(0x1b), -1},
    };
    for (const Case& c : cases) {
        VstKeyCode key = c.key;
        EXPECT_EQ(frame->platformOnKeyDown(key), c.answer) << int(c.key.virt) << " " << c.key.character;
    }
    EXPECT_STREQ(field->getText(), "NamesS");
}

// An effect whose editor opens an offscreen frame with one field.
struct KeyEffect : AudioEffect {
    KeyEffect() : AudioEffect(nullptr, 1, 25) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

struct KeyEditor : AEffGUIEditor {
    CTextEdit* field = nullptr;
    explicit KeyEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
        rect.right = 200;
        rect.bottom = 50;
    }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, 200, 50), parent, this);
        field = new CTextEdit(CRect(10, 10, 190, 30), nullptr, 35, "abc");
        frame->addView(field);
        return true;
    }
};

TEST(ForwardedKeys, ReachTheFieldAndUnusedOnesAreAnsweredNotHandled) {
    OffscreenPlatformScope offscreen;
    KeyEffect effect;
    auto* editor = new KeyEditor(&effect);  // the effect owns it
    static int parent;
    AEffect* e = effect.getAeffect();
    ASSERT_EQ(e->dispatcher(e, effEditOpen, 0, 0, &parent, 0), 1);
    struct Case {
        VstInt32 character;
        VstIntPtr virt;
        float modifiers;
        VstIntPtr down;
    };
    // Before the field has the keyboard, the window uses no key.
    EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 'x', 0, nullptr, 0), 0);
    OffscreenFrame::of(editor->getFrame())->press(CPoint(180, 20));
    OffscreenFrame::of(editor->getFrame())->release(CPoint(180, 20));
    ASSERT_TRUE(editor->field->isTextEditing());
    const Case cases[] = {
        {'d', 0, 0, 1},
        {0, VKEY_BACK, 0, 1},
        {'z', 0, MODIFIER_CONTROL, 0},  // the host's shortcut
        {0, VKEY_F1, 0, 0},
        {0xe9, 0, 0, 1},  // é
        {0, VKEY_SPACE, 0, 1},
        {0, VKEY_RETURN, 0, 1},
        {'q', 0, 0, 0},  // the edit has ended
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e->dispatcher(e, effEditKeyDown, c.character, c.virt, nullptr, c.modifiers), c.down)
            << c.character << " " << c.virt;
        e->dispatcher(e, effEditKeyUp, c.character, c.virt, nullptr, c.modifiers);
    }
    EXPECT_STREQ(editor->field->getText(), "abc\xc3\xa9 ");
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0);
    EXPECT_EQ(e->dispatcher(e, effEditKeyDown, 'x', 0, nullptr, 0), 0);
}

}  // namespace
