#pragma once
// Reference counting shared by views, bitmaps, draw contexts and frames. An object starts
// with one reference, owned by whoever made it; forget() deletes it with the last one.
// Counts are plain: kit objects live on the user-interface thread only.
#include <cstdint>
#include <cstring>

// Answers of notify().
enum CMessageResult { kMessageUnknown = 0, kMessageNotified = 1 };

class CBaseObject {
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    void remember() { ++references; }  // [ui thread]
    void forget() {                    // [ui thread]
        if (--references == 0) delete this;
    }
    int32_t getNbReference() const { return references; }

    virtual bool isTypeOf(const char* name) const { return std::strcmp(name, "CBaseObject") == 0; }
    // A message from another object, such as kMsgTimer from a timer.  [ui thread]
    virtual CMessageResult notify(CBaseObject* sender, const char* message) {
        (void)sender;
        (void)message;
        return kMessageUnknown;
    }

private:
    int32_t references = 1;
};

// Holds a reference for the lifetime of a scope, so that an object may release itself
// while one of its own operations runs.
class CBaseObjectGuard {
public:
    explicit CBaseObjectGuard(CBaseObject* object) : object(object) {
        if (object) object->remember();
    }
    ~CBaseObjectGuard() {
        if (object) object->forget();
    }
    CBaseObjectGuard(const CBaseObjectGuard&) = delete;
    CBaseObjectGuard& operator=(const CBaseObjectGuard&) = delete;

private:
    CBaseObject* object;
};
