#pragma once
// The back-panel hot zone and the pop-up it opens. The zone is an invisible splash
// screen over the window; a left click shows the back panel of the unit as the frame's
// modal view: its background, four images whose frames show the Feed IO, Mo/St, Type and
// Pan/Bal switch positions as they were at the click, and the version text. A left click
// on the pop-up closes it. The zone's value is 1 while the pop-up is open.
#include "platform/gui/CSplashScreen.h"

class CAbout : public CSplashScreen {
public:
    CAbout(CRect& size, CControlListener* listener, long tag, CBitmap* background, CRect& displayArea,
           CPoint& offset, CPoint& versionTextAnchor);
    ~CAbout() override;

    // All operations: [ui thread].
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    // Each image with where it is drawn in the frame, one image high; resets the states.
    void setBitmaps(const CRect& feedRect, CBitmap* feed, const CRect& monoStereoRect, CBitmap* monoStereo,
                    const CRect& springsRect, CBitmap* springs, const CRect& panBalRect, CBitmap* panBal);
    // Image indices for the next opening; an open pop-up keeps its own.
    void setFeedState(int state) { feedState = state; }
    void setMonoStereoState(int state) { monoStereoState = state; }
    void setSpringsState(int state) { springsState = state; }
    void setPanBalState(int state) { panBalState = state; }

    int getFeedState() const { return feedState; }
    int getMonoStereoState() const { return monoStereoState; }
    int getSpringsState() const { return springsState; }
    int getPanBalState() const { return panBalState; }

private:
    CBitmap* feedBitmap = nullptr;
    CBitmap* monoStereoBitmap = nullptr;
    CBitmap* springsBitmap = nullptr;
    CBitmap* panBalBitmap = nullptr;
    CRect feedRect, monoStereoRect, springsRect, panBalRect;
    int feedState = 0, monoStereoState = 0, springsState = 0, panBalState = 0;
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
                    const CRect& springsRect, CBitmap* springs, const CRect& panBalRect, CBitmap* panBal);
    void setFeedState(int state) { feedState = state; }
    void setMonoStereoState(int state) { monoStereoState = state; }
    void setSpringsState(int state) { springsState = state; }
    void setPanBalState(int state) { panBalState = state; }

private:
    friend class CAbout;

    CSplashScreen* owner;  // not owned
    CBitmap* feedBitmap = nullptr;
    CBitmap* monoStereoBitmap = nullptr;
    CBitmap* springsBitmap = nullptr;
    CBitmap* panBalBitmap = nullptr;
    CRect feedRect, monoStereoRect, springsRect, panBalRect;
    int feedState = 0, monoStereoState = 0, springsState = 0, panBalState = 0;
    CPoint versionTextAnchor;
};
