// Pictures (bitmap resources shared by name), picture panes and button panes.
#pragma once
#include "Pane.h"

// A bitmap resource of the program, found by name and shared by all who ask
// for that name. Every picture of the process is in one list; DeleteAll ends them.
class CPicture : public CObject {
    DECLARE_DYNCREATE(CPicture)
public:
    CPicture();  // an empty picture, linked at the head of the list
    ~CPicture() override;
    CPicture(const CPicture &) = delete;
    CPicture &operator=(const CPicture &) = delete;

    // The picture of that resource name (compared exactly), created on first
    // use; a missing resource gives a picture of size (0, 0) that draws nothing.
    static CPicture *Find(const char *pszName);
    static void DeleteAll();
    // (biWidth, biHeight) of the resource, read once.
    CSize GetSize();
    // Draws the whole bitmap with its top-left corner at (x, y).
    void Draw(CDC *pDC, int x, int y);

    HRSRC m_hResInfo = nullptr;
    HGLOBAL m_hResData = nullptr;
    CString m_strName;
    CPicture *m_pNext = nullptr;
    int m_nWidth = 0;  // 0: not read yet
    int m_nHeight = 0;
};

// Head of the list of all pictures.
extern CPicture *g_pFirstPicture;

// A pane that shows one picture and takes its size from it.
class CPicPane : public CPane {
    DECLARE_DYNAMIC(CPicPane)
public:
    CPicPane(const char *pszName, int x, int y, const char *pszPicture);
    int Draw(CDC *pDC, const RECT &visible, int dx, int dy) override;
    virtual CPicture *GetPicture() { return m_pPicture; }
    virtual CSize GetSize() { return m_pPicture->GetSize(); }

    CPicture *m_pPicture;  // shared, not owned
};

// Button state and style bits.
enum : WORD {
    PBF_REPEAT = 0x01,      // fires on the press and on every WM_TIMER notification
    PBF_ON = 0x02,          // the on picture replaces the face while not pressed
    PBF_ENABLED = 0x04,
    PBF_PRESSED = 0x08,     // pressed and the pointer over it
    PBF_ACTONPRESS = 0x10,  // fires on the press instead of the release
    PBF_RAWMOUSE = 0x20,    // no button behaviour: every notification goes to the click callback
    PBF_3D = 0x40,          // pushes in by a pixel with grey bands; else the flat look
};

// A pane that shows one of three pictures by its state and fires its click
// callback (with the message and point) when it is clicked.
class CButtonPane : public CPane {
    DECLARE_DYNAMIC(CButtonPane)
public:
    // The pictures may be null; the last one given sets the size, else 8 x 8.
    CButtonPane(const char *pszName, int x, int y, const char *pszDisabled, const char *pszOn, const char *pszFace);
    void SetPressed(BOOL bPressed, BOOL bRedraw);
    int Draw(CDC *pDC, const RECT &visible, int dx, int dy) override;
    int OnMouse(UINT nMessage, int x, int y) override;

    CPicture *m_pDisabledPic = nullptr;
    CPicture *m_pOnPic = nullptr;
    CPicture *m_pFacePic = nullptr;
    WORD m_wFlags = PBF_ENABLED;

private:
    void Fire(UINT nMessage, int x, int y);
};
