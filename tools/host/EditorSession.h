#pragma once
// The host's side of the plug-in's window: a top-level X11 window of the size the editor
// asks for, the editor opened in it, idle calls at a host's pace, scripted mouse gestures
// sent to the plug-in's child window, a screenshot, and closing.
#include <string>

#include "tools/host/PluginHost.h"

namespace zylhost {

struct EditorOptions {
    int idles = -1;          // idle calls before closing; -1: until the window is closed
    std::string screenshot;  // PNG of the window after the gestures and idles
    // Gestures separated by ';': press X Y [BUTTON] [MODS], release X Y [BUTTON] [MODS],
    // move X Y [MODS], click X Y [BUTTON] [MODS], double X Y [BUTTON] [MODS],
    // wheel X Y BUTTON [MODS], idle [N]. Buttons as X numbers them (1 left, 2 middle,
    // 3 right, 4 to 7 the wheel); MODS any of shift, ctrl, alt.
    // Keys, through the X server to the window that has the keyboard focus, as a user
    // types them: type TEXT (the rest of the gesture, UTF-8; "\;" for ';'), key NAME [MODS]
    // (an X key name: Return, Escape, BackSpace, Delete, Home, End, Left, Right, Up,
    // Down, Tab, a, ...). Keys as a host forwards them through the dispatcher
    // (effEditKeyDown, then effEditKeyUp), each answer printed as "editkey NAME: 1|0":
    // editkey NAME [MODS], edittype TEXT (ASCII).
    std::string gestures;
    // Answers to the dialogs the plug-in opens meanwhile (alerts, file choosers), in the
    // order they appear, separated by '|': each a list of key and type gestures, pressed
    // in that dialog. Every dialog is reported as 'dialog N: "TITLE" W x H'; one without
    // an answer is left to the user.
    std::string dialogs;
    std::string dialogScreenshot;  // PNG of each dialog before its answer: PREFIX1.png, ...
    bool audio = false;         // run the demo signal through the effect between idles
    bool destroyFirst = false;  // destroy the window before the editor closes, then close twice
};

// 0 when the session ran and no X error reached the host; prints why not otherwise.
int runEditor(PluginInstance& plugin, const EditorOptions& options, double sampleRate, int blockSize);

}  // namespace zylhost
