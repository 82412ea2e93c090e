#pragma once
// The kit's alert: a modal window with a text and one "OK" button. Return, Escape, a click
// on the button or the window's close box close it.
class CFrame;

// Shows `text` (lines split at '\n'; bytes that are not UTF-8 are shown as "?") and
// returns when the user has closed the alert. `owner`, the editor window, keeps
// redrawing meanwhile and takes no input; it may be null. Without a display the text goes
// to standard error and the call returns at once.  [ui thread]
void showModalAlert(CFrame* owner, const char* text);

// Shows an alert in place of the window. Tests put one in place to record the texts.
using AlertPresenter = void (*)(CFrame* owner, const char* text);
// Sets the presenter of every alert from now on (null: the window); answers the one it
// replaces.  [ui thread]
AlertPresenter setAlertPresenter(AlertPresenter presenter);
