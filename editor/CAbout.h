#pragma once
// The back-panel hot zone and the pop-up it opens. The zone is an invisible splash
// screen over the window; a left click shows the back panel of the unit as the frame's
// modal view: its background, four images whose frames show the Feed IO, Mo/St, Type and
// Pan/Bal switch positions as they were at the click, and the version text. A left click
// on the pop-up closes it. The zone's value is 1 while the pop-up is open.
#include "platform/gui/CSplashScreen.h"

// The four switch images of the back panel, each with where it is drawn in the frame
// (one image high) and the image index it shows; holds a reference to every bitmap.
class BackPanelImages {
public:
    enum Part { kFeed, kMonoStereo, kSprings, kPanBal, kParts };

    BackPanelImages() = default;
    BackPanelImages(const BackPanelImages& other) { *this = other; }
    BackPanelImages& operator=(const BackPanelImages& other);
    ~BackPanelImages();

    // Takes the images and their rectangles; resets the states.
    void set(const CRect& feedRect, CBitmap* feed, const CRect& monoStereoRect, CBitmap* monoStereo,
             const CRect& springsRect, CBitmap* springs, const CRect& panBalRect, CBitmap* panBal);
    void setState(Part part, int state) { parts[part].state = state; }
    int state(Part part) const { return parts[part].state; }
    void draw(CDrawContext* context) const;

private:
    struct Image {
        CBitmap* bitmap = nullptr;
        CRect rect;
        int state = 0;
    };
    Image parts[kParts];
};

class CAbout : public CSplashScreen {
public:
    CAbout(CRect& size, CControlListener* listener, long tag, CBitmap* background, CRect& displayArea,
           CPoint& offset, CPoint& versionTextAnchor);
    ~CAbout() override;

    // All operations: [ui thread].
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    // Each image with where it is drawn in the frame, one image high; resets the states.
    void setBitmaps(const CRect& feedRect, CBitmap* feed, const CRect& monoStereoRect, CBitmap* monoStereo,
                    const CRect& springsRect, CBitmap* springs, const CRect& panBalRect, CBitmap* panBal) {
        images.set(feedRect, feed, monoStereoRect, monoStereo, springsRect, springs, panBalRect, panBal);
    }
    // Image indices for the next opening; an open pop-up keeps its own.
    void setFeedState(int state) { images.setState(BackPanelImages::kFeed, state); }
    void setMonoStereoState(int state) { images.setState(BackPanelImages::kMonoStereo, state); }
    void setSpringsState(int state) { images.setState(BackPanelImages::kSprings, state); }
    void setPanBalState(int state) { images.setState(BackPanelImages::kPanBal, state); }

    int getFeedState() const { return images.state(BackPanelImages::kFeed); }
    int getMonoStereoState() const { return images.state(BackPanelImages::kMonoStereo); }
    int getSpringsState() const { return images.state(BackPanelImages::kSprings); }
    int getPanBalState() const { return images.state(BackPanelImages::kPanBal); }

private:
    BackPanelImages images;
    CPoint versionTextAnchor;
};

class CSplashScreenMyView : public CControl {
public:
    CSplashScreenMyView(const CRect& size, CSplashScreen* owner, const CPoint& versionTextAnchor);
    ~CSplashScreenMyView() override;

    // All operations: [ui thread].
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    void draw(CDrawContext* context) override;
    // A left click closes and releases the pop-up.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

    void setBitmaps(const CRect& feedRect, CBitmap* feed, const CRect& monoStereoRect, CBitmap* monoStereo,
                    const CRect& springsRect, CBitmap* springs, const CRect& panBalRect, CBitmap* panBal) {
        images.set(feedRect, feed, monoStereoRect, monoStereo, springsRect, springs, panBalRect, panBal);
    }
    void setFeedState(int state) { images.setState(BackPanelImages::kFeed, state); }
    void setMonoStereoState(int state) { images.setState(BackPanelImages::kMonoStereo, state); }
    void setSpringsState(int state) { images.setState(BackPanelImages::kSprings, state); }
    void setPanBalState(int state) { images.setState(BackPanelImages::kPanBal, state); }

private:
    friend class CAbout;

    CSplashScreen* owner;  // not owned
    BackPanelImages images;
    CPoint versionTextAnchor;
};
