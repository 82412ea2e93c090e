#pragma once
// The preset manager's few calls into the system: the alert, whole files by folder and
// name, the split of a path, a repeating idle timer and the MIDI controller names.
class AEffGUIEditor;
class CFrame;

// Shows text in a modal alert with one "OK" button and returns once it is closed. The
// owner window, when given, keeps redrawing meanwhile.  [ui thread]
void XPlatDisplayAlert(const char* text, CFrame* owner = nullptr);

// Opens dir + name. For reading: an existing regular file, opened read-only; the result is
// its length in bytes. For writing: a new temporary file beside the target, which replaces
// the target only when XPlatFileClose finds every write arrived; the result is 0. On
// failure *file is null, the result 0 and errno says why.  [ui thread]
long XPlatFileOpen(const char* name, const char* dir, void** file, bool write);
// Up to length bytes; the number read (0 without a file).  [ui thread]
long XPlatFileRead(void* file, char* buffer, long length);
// The number written (0 without a file); a short write fails the file's close.  [ui thread]
long XPlatFileWrite(void* file, const char* data, long length);
// Closes the file. A file opened for writing is flushed to the disk and renamed over its
// target; when anything failed the target stays as it was. 0, or the errno value of the
// first failure.  [ui thread]
int XPlatFileClose(void* file);

// Splits path at its last "/" into name and dir (dir keeps the "/"), each at most 256
// bytes and a NUL. False, with nothing stored, for a path without "/" or with a part that
// does not fit.  [any thread]
bool XPlatGetFileNameAndDir(const char* path, char* name, char* dir);

// A timer that calls editor->idle() every interval milliseconds on the user-interface
// thread, while the kit pumps its events; destroy it before its editor.  [ui thread]
void* createTimer(AEffGUIEditor* editor, int interval);
void destroyTimer(void* timer);  // [ui thread] null does nothing

// The name of the MIDI controller that a normalised value picks (130 names: controllers
// 0..127, "not assigned", and "" from 1.0 up); below 0 and NaN pick controller 0. text
// holds at least 13 bytes.  [any thread]
void convertCC(float value, char* text);
