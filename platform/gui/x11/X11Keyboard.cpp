/*
 * Turns X key events into VstKeyCode values. The keycode is looked up in an xkb state built from
 * the server's keymap, a press runs through the locale's compose sequences, and the resulting
 * symbol becomes a virtual key, a code point, or both for space. translate() drives this and calls
 * load() itself when there is no state yet or mappingChanged() marked it stale. The context and
 * compose objects are kept until destruction, while keymap and state are replaced on each reload,
 * so a pending dead key survives a layout change.
 */
#include "platform/gui/x11/X11Keyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <initializer_list>

namespace {
// The first variable that is set and not empty wins, in the POSIX order: an empty LC_ALL falls
// through to LC_CTYPE.
const char* composeLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}
// The first code point of a UTF-8 text, 0 for none.
uint32_t firstCodePoint(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80) return p[0];
    // The lead byte gives the length; a stray continuation byte gives 0. For C3 A9 the length is
    // 2, the mask 0x7f >> 2 leaves 3, and (3 << 6) | 0x29 is 0xE9.
    const int length = p[0] >= 0xf0 ? 4 : p[0] >= 0xe0 ? 3 : p[0] >= 0xc0 ? 2 : 0;
    if (!length) return 0;
    uint32_t c = p[0] & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        // The terminating null is no continuation byte, so a text cut short ends here and is not
        // read past its end.
        if ((p[i] & 0xc0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3f);
    }
    return c;
}
}  // namespace

X11Keyboard::X11Keyboard(xcb_connection_t* connection) : connection(connection) {}

X11Keyboard::~X11Keyboard() {
    unload();
    if (composeState) xkb_compose_state_unref(composeState);
    if (composeTable) xkb_compose_table_unref(composeTable);
    if (context) xkb_context_unref(context);
}

// Nulls both pointers, so translate() sees that there is no layout and a second call does nothing.
void X11Keyboard::unload() {
    if (state) xkb_state_unref(state);
    if (keymap) xkb_keymap_unref(keymap);
    state = nullptr;
    keymap = nullptr;
}

bool X11Keyboard::load() {
    if (!context) {
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context) return false;
        // A locale without a compose table is no failure: composeState stays null and translate()
        // skips composing.
        composeTable = xkb_compose_table_new_from_locale(context, composeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (composeTable) composeState = xkb_compose_state_new(composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    if (!extensionReady) {
        // The extension has to be set up on this connection before the device and keymap requests
        // below. A failure is tried again at the next key.
        extensionReady = xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                     XKB_X11_MIN_MINOR_XKB_VERSION,
                                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                                     nullptr, nullptr) == 1;
        if (!extensionReady) return false;
    }
    unload();
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return false;
    keymap = xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    state = xkb_x11_state_new_from_device(keymap, connection, device);
    if (!state) {
        unload();
        return false;
    }
    // Cleared only on success, so a failed load is repeated at the next key.
    stale = false;
    return true;
}

unsigned char X11Keyboard::virtualKeyOf(uint32_t sym) {
    // Both ranges rely on the VKEY constants running in step with the key symbols: F3 gives
    // VKEY_F1 + 2.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F12) return static_cast<unsigned char>(VKEY_F1 + (sym - XKB_KEY_F1));
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9) return static_cast<unsigned char>(VKEY_NUMPAD0 + (sym - XKB_KEY_KP_0));
    switch (sym) {
        case XKB_KEY_BackSpace: return VKEY_BACK;
        // Shift+Tab usually arrives as ISO_Left_Tab; the shift shows in the modifiers.
        case XKB_KEY_Tab:
        case XKB_KEY_ISO_Left_Tab: return VKEY_TAB;
        case XKB_KEY_Clear: return VKEY_CLEAR;
        case XKB_KEY_Return: return VKEY_RETURN;
        case XKB_KEY_Pause: return VKEY_PAUSE;
        case XKB_KEY_Escape: return VKEY_ESCAPE;
        case XKB_KEY_space: return VKEY_SPACE;
        case XKB_KEY_End:
        case XKB_KEY_KP_End: return VKEY_END;
        case XKB_KEY_Home:
        case XKB_KEY_KP_Home: return VKEY_HOME;
        case XKB_KEY_Left:
        case XKB_KEY_KP_Left: return VKEY_LEFT;
        case XKB_KEY_Up:
        case XKB_KEY_KP_Up: return VKEY_UP;
        case XKB_KEY_Right:
        case XKB_KEY_KP_Right: return VKEY_RIGHT;
        case XKB_KEY_Down:
        case XKB_KEY_KP_Down: return VKEY_DOWN;
        case XKB_KEY_Prior:
        case XKB_KEY_KP_Prior: return VKEY_PAGEUP;
        case XKB_KEY_Next:
        case XKB_KEY_KP_Next: return VKEY_PAGEDOWN;
        case XKB_KEY_Select: return VKEY_SELECT;
        case XKB_KEY_Print: return VKEY_PRINT;
        case XKB_KEY_KP_Enter: return VKEY_ENTER;
        case XKB_KEY_Insert:
        case XKB_KEY_KP_Insert: return VKEY_INSERT;
        case XKB_KEY_Delete:
        case XKB_KEY_KP_Delete: return VKEY_DELETE;
        case XKB_KEY_Help: return VKEY_HELP;
        case XKB_KEY_KP_Multiply: return VKEY_MULTIPLY;
        case XKB_KEY_KP_Add: return VKEY_ADD;
        case XKB_KEY_KP_Separator: return VKEY_SEPARATOR;
        case XKB_KEY_KP_Subtract: return VKEY_SUBTRACT;
        case XKB_KEY_KP_Decimal: return VKEY_DECIMAL;
        case XKB_KEY_KP_Divide: return VKEY_DIVIDE;
        case XKB_KEY_KP_Equal: return VKEY_EQUALS;
        case XKB_KEY_Num_Lock: return VKEY_NUMLOCK;
        case XKB_KEY_Scroll_Lock: return VKEY_SCROLL;
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R: return VKEY_SHIFT;
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R: return VKEY_CONTROL;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R: return VKEY_ALT;
        default: return 0;
    }
}

// The xkb state is overwritten from every event instead of following presses and releases, so a
// missed release leaves no modifier stuck. A coreState of 0x2001 gives the modifier mask 1 (Shift)
// and group 1, the second layout.
bool X11Keyboard::translate(xcb_keycode_t code, uint16_t coreState, bool press, VstKeyCode& key) {
    if ((stale || !state) && !load()) return false;
    // The core event's state carries the modifiers and, with the extension, the group.
    xkb_state_update_mask(state, coreState & 0xff, 0, 0, 0, 0, (coreState >> 13) & 3);
    xkb_keysym_t sym = xkb_state_key_get_one_sym(state, code);
    if (sym == XKB_KEY_NoSymbol) return false;

    uint32_t character = 0;
    // Releases are not fed, or each key would count twice in a sequence. Control combinations
    // bypass composing and leave a pending sequence as it is.
    if (composeState && press && !(coreState & XCB_MOD_MASK_CONTROL)) {
        xkb_compose_state_feed(composeState, sym);
        switch (xkb_compose_state_get_status(composeState)) {
            // A dead acute ends here with nothing; the e that follows reaches the composed case
            // with U+00E9.
            case XKB_COMPOSE_COMPOSING:
                return false;
            case XKB_COMPOSE_COMPOSED:
            {
                char text[8] = {};
                xkb_compose_state_get_utf8(composeState, text, sizeof text);
                character = firstCodePoint(text);
                // Read before the reset, which discards the composed result.
                sym = xkb_compose_state_get_one_sym(composeState);
                xkb_compose_state_reset(composeState);
                if (!character) return false;
            }
                break;
            // The key that breaks a sequence is swallowed along with it.
            case XKB_COMPOSE_CANCELLED:
                xkb_compose_state_reset(composeState);
                return false;
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }

    key = VstKeyCode();
    key.virt = virtualKeyOf(sym);
    if (!character) character = xkb_keysym_to_utf32(sym);  // the character without Ctrl's control codes
    // Keys of the keypad that type a character (Num Lock on) type it; the others keep
    // their virtual key.
    if (key.virt >= VKEY_NUMPAD0 && key.virt <= VKEY_DIVIDE && character) key.virt = 0;
    if (key.virt == VKEY_EQUALS && character) key.virt = 0;
    // Space is the one key reported with both a virtual key and a character.
    if (key.virt == VKEY_SPACE) character = ' ';
    // Return, for one, converts to character 13; clearing it leaves such keys with their virtual
    // key alone.
    if (key.virt && key.virt != VKEY_SPACE) character = 0;
    key.character = static_cast<int32_t>(character);
    // Caps Lock, for example, has neither a virtual key here nor a character.
    if (!key.virt && !key.character) return false;
    // X reports the modifiers as they were before the event, so pressing Shift itself does not
    // carry MODIFIER_SHIFT.
    if (coreState & XCB_MOD_MASK_SHIFT) key.modifier |= MODIFIER_SHIFT;
    if (coreState & XCB_MOD_MASK_CONTROL) key.modifier |= MODIFIER_CONTROL;
    if (coreState & XCB_MOD_MASK_1) key.modifier |= MODIFIER_ALTERNATE;
    return true;
}
