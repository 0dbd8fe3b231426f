#pragma once
// The owner-drawn menu engine.
//
// An engine owns one root menu and the items below it; it measures and
// paints every item itself (DrawStyle 1: the light style with an image
// gutter; 0: the classic style with the engine's colours), gives items
// keyboard accelerators ("F8", "Ctrl+F6", "Alt+F4") through the one
// keyboard hook, and raises Click(Index) when an item is chosen by mouse,
// access letter or accelerator.
//
//   auto menus = std::make_unique<cMenus>();
//   menus->setDrawStyle(1);
//   menus->setImageList(images);
//   menus->CreateFromForm(window);              // adopts the window's menu bar
//   int parent = menus->IndexForKey("mnuArchivoXP");
//   menus->AddItem(parent, "&Exportar", "Ctrl+F6", {}, "exportar");
//   connect(menus.get(), &cMenus::Click, ...);  // Index -> ItemKey(Index)
//   cMenus::Release(menus);                     // safe inside its own Click
//
// Items are addressed by Index: a missing QVariant means CurrentMenuIndex; a
// number (or text that reads as one) is a 1-based position, 0 when outside
// the list; any other text is a key compared without regard to case (the
// last item with that key). An index that resolves to 0 reads as an empty
// value and writes nothing.
#include "menus/ISuperClass.h"
#include "menus/cMemDC.h"
#include "menus/cSuperClass.h"
#include "menus/clsStoreMenu.h"
#include "platform/win32/Gdi.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <memory>
#include <vector>

class QWidget;

class cMenus : public QObject, public ISuperClass {
    Q_OBJECT
public:
    using HMENU = win32::HMENU;
    using HWND = win32::HWND;
    using OLE_COLOR = win32::OLE_COLOR;

    explicit cMenus(QObject* parent = nullptr);
    ~cMenus() override;

    // Releases an engine: its menus, subclassing and hook registration go at
    // once; the object itself is deleted after its own Click dispatch when
    // released from inside it.
    static void Release(std::unique_ptr<cMenus>& engine);
    void Terminate();

    // ---- properties --------------------------------------------------------
    int CurrentMenuIndex() const { return m_currentIndex; }
    void setCurrentMenuIndex(int v) { m_currentIndex = v; }
    win32::ImageListRef ImageList() const { return m_imageList; }
    void setImageList(const win32::ImageListRef& v) { m_imageList = v; }

    QString ItemImage(const QVariant& Index = {});
    void setItemImage(const QVariant& Index, const QString& v);
    QString ItemHelpText(const QVariant& Index = {});
    void setItemHelpText(const QVariant& Index, const QString& v);
    QString ItemCaption(const QVariant& Index = {});
    void setItemCaption(const QVariant& Index, const QString& v);
    bool ItemBreak(const QVariant& Index = {});
    void setItemBreak(const QVariant& Index, bool v);
    bool ItemSeparator(const QVariant& Index = {});
    void setItemSeparator(const QVariant& Index, bool v);
    bool ItemEnabled(const QVariant& Index = {});
    void setItemEnabled(const QVariant& Index, bool v);
    bool ItemChecked(const QVariant& Index = {});
    void setItemChecked(const QVariant& Index, bool v);
    QString HelpText(const QVariant& Index);                 // a list position or a "#id" key
    void setHelpText(const QVariant& Index, const QString& v);
    bool ItemOwnerDraw(const QVariant& Index = {});
    void setItemOwnerDraw(const QVariant& Index, bool v);
    qint32 ItemOwnerDrawID(const QVariant& Index = {});
    void setItemOwnerDrawID(const QVariant& Index, qint32 v);
    qint32 ItemOwnerDrawData(const QVariant& Index = {});
    void setItemOwnerDrawData(const QVariant& Index, qint32 v);
    QString ItemDescription(const QVariant& Index = {});
    void setItemDescription(const QVariant& Index, const QString& v);
    QString ItemTag(const QVariant& Index = {});
    void setItemTag(const QVariant& Index, const QString& v);
    QString ItemKeyAccel(const QVariant& Index = {});
    void setItemKeyAccel(const QVariant& Index, const QString& v);
    int IndexForKeyAccel(const QString& KeyAccel);
    qint32 ItemCheckedStyle(const QVariant& Index = {});
    void setItemCheckedStyle(const QVariant& Index, qint32 v);
    int DrawStyle() const { return m_drawStyle; }
    void setDrawStyle(int v);
    int RightToLeft() const { return m_rightToLeft ? -1 : 0; }
    void setRightToLeft(int v) { m_rightToLeft = v != 0; }
    bool ConsumeKeys() const { return m_consumeKeys; }
    void setConsumeKeys(bool v) { m_consumeKeys = v; }
    OLE_COLOR BackColor() const { return m_backColor; }
    void setBackColor(OLE_COLOR v) { m_backColor = v; }
    OLE_COLOR ForeColor() const { return m_foreColor; }
    void setForeColor(OLE_COLOR v) { m_foreColor = v; }
    OLE_COLOR HighlightColor() const { return m_highlightColor; }
    void setHighlightColor(OLE_COLOR v) { m_highlightColor = v; }
    OLE_COLOR HighlightForeColor() const { return m_highlightForeColor; }
    void setHighlightForeColor(OLE_COLOR v) { m_highlightForeColor = v; }
    HWND hWndKeyOwner() const { return m_keyOwner; }
    void sethWndKeyOwner(HWND v) { m_keyOwner = v; }
    win32::FontRef Font() const { return m_font; }
    void setFont(const win32::FontRef& v);
    bool ItemOwnerDrawAll() const { return m_ownerDrawAll; }
    void setItemOwnerDrawAll(bool v) { m_ownerDrawAll = v; }
    win32::PictureRef BackGroundPicture() const { return m_backPicture; }
    void setBackGroundPicture(const win32::PictureRef& v);

    int IndexForKey(const QVariant& Key = {});
    int ItemCount() const { return int(m_items.size()); }
    QString ItemKey(int Index) const;                        // error 9 outside the list
    bool ItemTopMenu(const QVariant& Index = {});
    qint32 ItemID(const QVariant& Index = {});
    qint32 ItemParentID(const QVariant& Index = {});
    bool ItemParentIndex(const QVariant& Index = {});

    // ---- building ----------------------------------------------------------
    void CreateFromForm(QWidget* oForm, bool TopMenus = true);
    bool CreateFromNothing(HWND hwnd = 0);
    int IndexForID(qint32 ID) const;
    bool ReplaceItem(const QVariant& Index);
    bool RemoveItem(const QVariant& Index);
    int AddItem(int Parent, const QString& Caption = {}, const QVariant& KeyAccel = {}, const QVariant& Before = {},
                const QVariant& Key = {}, bool Enabled = true, bool Checked = false, qint32 CheckedStyle = 0,
                const QVariant& Image = {}, const QVariant& HelpText = {}, bool OwnerDraw = false,
                const QVariant& OwnerDrawID = {}, const QVariant& OwnerDrawData = {}, bool Break = false,
                const QVariant& Description = {});
    bool SaveShortcuts(const QString& FileName);
    bool LoadShortcuts(const QString& FileName);
    // Shows a pop-up menu (an item's submenu, or the root) at a screen point
    // in pixels (the cursor's position for a missing coordinate); raises
    // Click for the chosen item and returns its command id, 0 for none.
    int PopUpMenu(const QVariant& Index = {}, const QVariant& X = {}, const QVariant& Y = {}, int Options = 0);
    HMENU Handle() const { return m_root; }
    QVariant BuildOn(HWND hwnd);
    bool AccelPressed(qint32) { return false; }
    bool KeyAccelPressed(const QString& lStr);

    // ---- subclassing owner -------------------------------------------------
    void Before(win32::LRESULT& lHandled, win32::LRESULT& lReturn, HWND hwnd, win32::UINT uMsg, win32::WPARAM wParam,
                win32::LPARAM lParam) override;
    void After(win32::LRESULT& /*lReturn*/, HWND /*hwnd*/, win32::UINT /*uMsg*/, win32::WPARAM /*wParam*/,
               win32::LPARAM /*lParam*/) override {}

    // ---- colour functions of the classic painter --------------------------
    quint32 DeriveColor(OLE_COLOR c);
    static void RGBToHLS(int R, int G, int B, float& H, float& S, float& L);
    static void HLSToRGB(float H, float S, float L, int& R, int& G, int& B);
    quint32 BlendColor(OLE_COLOR c1, OLE_COLOR c2, int w);
    int deriveComputations() const { return m_deriveComputations; }

    // The accelerator registry ("|F8|Ctrl+F6|"), for tests.
    QString accelRegistry() const { return m_accelRegistry; }
    int itemHeight() const { return m_itemHeight; }
    HWND ownerWindow() const { return m_owner; }

signals:
    void MenuHighlight(int Index);
    void MenuExit();
    void DrawItem(bool& Cancel, int Index, win32::HDC hDC, bool bSelected, int X1, int Y1, int X2, int Y2);
    void MeasureItem(bool& Cancel, int Index, int& rWidth, int& rHeight);
    void Click(int Index);

private:
    clsStoreMenu* rec(int index) const;           // 1-based; null for 0; error 9 outside the list
    clsStoreMenu* recordForIndex(const QVariant& Index);
    clsStoreMenu* recordById(qint32 id) const;
    int indexOfRecord(const clsStoreMenu* r) const;
    bool readNative(const clsStoreMenu* r, win32::MENUITEMINFO& mii) const;
    void writeNativeState(const clsStoreMenu* r, win32::UINT set, win32::UINT clear);
    void writeNativeType(const clsStoreMenu* r, win32::UINT set, win32::UINT clear);

    void BuildItemsFromMenu(HMENU menu, qint32 parentId);
    std::unique_ptr<clsStoreMenu> CreateItemFromMenu(HMENU menu, int position, qint32 parentId);
    qint32 NextItemID();
    void ShiftItemPositions(HMENU menu, int start, int delta);
    void MarkChildrenDestroy(qint32 id);
    void RaiseClickForID(qint32 id);
    void RebuildItems();
    void StartSubclass();
    void SetItemCaption(int index, const QString& caption);
    bool SetItemAccel(int index, const QString& text);
    void RegisterAccel(const QString& text);
    void UnregisterAccel(const QString& text);
    bool IsAccelRegistered(const QString& text) const;
    static QString AccelDisplayText(const QString& text);
    void computeItemHeight();
    void raiseClick(int index);
    void appendRecord(std::unique_ptr<clsStoreMenu> r);
    void removeRecordAt(int pos);

    bool OnMeasureItem(win32::WPARAM wParam, win32::LPARAM lParam);
    bool OnDrawItem(win32::WPARAM wParam, win32::LPARAM lParam);
    bool OnMenuSelect(win32::WPARAM wParam, win32::LPARAM lParam);
    bool OnCommand(win32::WPARAM wParam, win32::LPARAM lParam);
    win32::LRESULT OnMenuChar(HMENU menu, win32::UINT ch);

    void MeasureItemClassic(const clsStoreMenu& item, int& width, int& height);
    void MeasureItemXP(const clsStoreMenu& item, int& width, int& height);
    void DrawItemXP(const win32::DRAWITEMSTRUCT& dis, clsStoreMenu& item);
    void DrawItemClassic(const win32::DRAWITEMSTRUCT& dis, clsStoreMenu& item);
    bool paintFrameBegin(const win32::DRAWITEMSTRUCT& dis, clsStoreMenu& item);
    win32::PictureRef itemPicture(const clsStoreMenu& item) const;
    win32::PictureRef MakeImageShadow(const win32::PictureRef& picture);
    void drawGlyph(cMemDC& dc, int style, const QRect& cell, quint32 color);

    // Engine state.
    cSuperClass m_subclass;
    std::vector<std::unique_ptr<clsStoreMenu>> m_items;
    QHash<qint32, clsStoreMenu*> m_byId;
    cMemDC m_measure;
    HMENU m_root = 0;
    HWND m_owner = 0;
    int m_walkCounter = 0;
    qint32 m_lastId = 0;
    bool m_created = false;
    bool m_menuBarMode = false;

    int m_itemHeight = 0;
    win32::ImageListRef m_imageList;
    int m_currentIndex = 0;
    OLE_COLOR m_backColor = 0x80000004u;
    OLE_COLOR m_foreColor = 0x80000007u;
    OLE_COLOR m_highlightColor = 0x8000000Du;
    OLE_COLOR m_highlightForeColor = 0xFFFFFFu;
    win32::FontRef m_font;
    bool m_ownerDrawAll = false;
    win32::PictureRef m_backPicture;
    int m_picWidth = 0;
    int m_picHeight = 0;
    int m_drawStyle = 0;
    bool m_pictureFlag = false;
    bool m_rightToLeft = false;
    HWND m_keyOwner = 0;
    bool m_consumeKeys = true;

    QString m_accelRegistry;
    quint32 m_derivedFrom = 0;
    quint32 m_derived = 0;
    int m_deriveComputations = 0;
    std::vector<QString> m_formMenuNames;   // the adopted window's menu controls, in design order
    std::vector<QString> m_formMenuTags;

    int m_clickDepth = 0;
    bool m_releasePending = false;
    bool m_terminated = false;
};
