#include "menus/cMenus.h"

#include "menus/modSubClass.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Windows1252.h"
#include "platform/win32/DesignMenu.h"
#include "platform/win32/MenuView.h"
#include "platform/win32/NativeMenu.h"
#include "platform/win32/Window.h"

#include <QCursor>
#include <QFile>
#include <QWidget>
#include <cmath>

using namespace win32;

namespace {
RuntimeError listError() { return Error(ErrNum::SubscriptOutOfRange); }

// A value that reads as a number: a numeric variant or a text holding one.
bool readsAsNumber(const QVariant& v, double& out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Bool:
        out = v.toDouble();
        return true;
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}
} // namespace

cMenus::cMenus(QObject* parent) : QObject(parent)
{
    m_measure.Init(100, 100);
    m_font = cMemDC::SystemMenuFont();
    m_measure.setFont(m_font);
    computeItemHeight();
    modSubClass::AddMenusObject(this);
    m_consumeKeys = true;
}

cMenus::~cMenus() { Terminate(); }

void cMenus::Release(std::unique_ptr<cMenus>& engine)
{
    if (!engine)
        return;
    cMenus* e = engine.release();
    e->Terminate();
    if (e->m_clickDepth > 0)
        e->m_releasePending = true;   // deleted once its Click dispatch has returned
    else
        delete e;
}

void cMenus::Terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    for (const auto& r : m_items)
        if (r->hMenu)
            DestroyMenu(r->hMenu);
    if (m_root)
        DestroyMenu(m_root);
    m_subclass.UnSubclass();
    m_items.clear();
    m_byId.clear();
    m_accelRegistry.clear();
    m_imageList.reset();
    m_backPicture.reset();
    modSubClass::RemoveMenusObject(this);
}

// ---------------------------------------------------------------------------
// Item list

void cMenus::appendRecord(std::unique_ptr<clsStoreMenu> r)
{
    m_byId.insert(r->ID, r.get());
    m_items.push_back(std::move(r));
}

void cMenus::removeRecordAt(int pos)
{
    // the id is kept aside: erasing the record frees it
    const auto id = m_items[size_t(pos - 1)]->ID;
    m_byId.remove(id);
    m_items.erase(m_items.begin() + (pos - 1));
    // Another record with the same id (adopted and added items may share one)
    for (const auto& other : m_items)
        if (other->ID == id && !m_byId.contains(other->ID))
            m_byId.insert(other->ID, other.get());
}

clsStoreMenu* cMenus::rec(int index) const
{
    if (index == 0)
        return nullptr;
    if (index < 1 || index > int(m_items.size()))
        throw listError();
    return m_items[size_t(index - 1)].get();
}

clsStoreMenu* cMenus::recordForIndex(const QVariant& Index) { return rec(IndexForKey(Index)); }

clsStoreMenu* cMenus::recordById(qint32 id) const { return m_byId.value(id, nullptr); }

int cMenus::indexOfRecord(const clsStoreMenu* r) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == r)
            return int(i) + 1;
    return 0;
}

int cMenus::IndexForKey(const QVariant& Key)
{
    if (!Key.isValid())
        return m_currentIndex;
    double n = 0;
    if (readsAsNumber(Key, n)) {
        const double r = std::nearbyint(n);
        return (r >= 1 && r <= double(m_items.size())) ? int(r) : 0;
    }
    const QString k = Key.toString();
    int found = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name.compare(k, Qt::CaseInsensitive) == 0)
            found = int(i) + 1;
    return found;
}

int cMenus::IndexForID(qint32 ID) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->ID == ID)
            return int(i) + 1;
    return 0;
}

QString cMenus::ItemKey(int Index) const
{
    if (Index < 1 || Index > int(m_items.size()))
        throw listError();
    return m_items[size_t(Index - 1)]->Name;
}

bool cMenus::readNative(const clsStoreMenu* r, MENUITEMINFO& mii) const
{
    mii = MENUITEMINFO();
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    if (!GetMenuItemInfo(r->hMenu, r->Index, mii)) {
        mii = MENUITEMINFO();
        return false;
    }
    return true;
}

void cMenus::writeNativeState(const clsStoreMenu* r, UINT set, UINT clear)
{
    MENUITEMINFO mii;
    if (!readNative(r, mii))
        return;
    mii.fMask = MIIM_STATE;
    mii.fState = (mii.fState & ~clear) | set;
    SetMenuItemInfo(r->hMenu, r->Index, mii);
}

void cMenus::writeNativeType(const clsStoreMenu* r, UINT set, UINT clear)
{
    MENUITEMINFO mii;
    if (!readNative(r, mii))
        return;
    mii.fMask = MIIM_TYPE;
    mii.fType = (mii.fType & ~clear) | set;
    SetMenuItemInfo(r->hMenu, r->Index, mii);
}

// ---------------------------------------------------------------------------
// Properties

#define RECORD_GET(field, empty)                  \
    clsStoreMenu* r = recordForIndex(Index);      \
    return r ? r->field : empty;
#define RECORD_SET(field)                         \
    if (clsStoreMenu* r = recordForIndex(Index))  \
        r->field = v;

QString cMenus::ItemImage(const QVariant& Index) { RECORD_GET(Image, QString()) }
void cMenus::setItemImage(const QVariant& Index, const QString& v) { RECORD_SET(Image) }
QString cMenus::ItemHelpText(const QVariant& Index) { RECORD_GET(HelpText, QString()) }
void cMenus::setItemHelpText(const QVariant& Index, const QString& v) { RECORD_SET(HelpText) }
QString cMenus::ItemCaption(const QVariant& Index) { RECORD_GET(Caption, QString()) }
qint32 cMenus::ItemOwnerDrawID(const QVariant& Index) { RECORD_GET(OwnerDrawID, 0) }
void cMenus::setItemOwnerDrawID(const QVariant& Index, qint32 v) { RECORD_SET(OwnerDrawID) }
qint32 cMenus::ItemOwnerDrawData(const QVariant& Index) { RECORD_GET(OwnerDrawData, 0) }
void cMenus::setItemOwnerDrawData(const QVariant& Index, qint32 v) { RECORD_SET(OwnerDrawData) }
QString cMenus::ItemDescription(const QVariant& Index) { RECORD_GET(Description, QString()) }
void cMenus::setItemDescription(const QVariant& Index, const QString& v) { RECORD_SET(Description) }
QString cMenus::ItemTag(const QVariant& Index) { RECORD_GET(Tag, QString()) }
void cMenus::setItemTag(const QVariant& Index, const QString& v) { RECORD_SET(Tag) }
bool cMenus::ItemOwnerDraw(const QVariant& Index) { RECORD_GET(OwnerDraw, false) }
QString cMenus::ItemKeyAccel(const QVariant& Index) { RECORD_GET(KeyAccel, QString()) }
bool cMenus::ItemTopMenu(const QVariant& Index) { RECORD_GET(TopMenu, false) }
qint32 cMenus::ItemID(const QVariant& Index) { RECORD_GET(ID, 0) }
qint32 cMenus::ItemParentID(const QVariant& Index) { RECORD_GET(ParentID, 0) }

void cMenus::setItemCaption(const QVariant& Index, const QString& v)
{
    const int i = IndexForKey(Index);
    if (!rec(i))
        return;
    SetItemCaption(i, v);
    ReplaceItem(i);
}

bool cMenus::ItemBreak(const QVariant& Index)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return false;
    MENUITEMINFO mii;
    readNative(r, mii);
    return mii.fType & MFT_MENUBREAK;
}

void cMenus::setItemBreak(const QVariant& Index, bool v)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return;
    r->Break = v ? -1 : 0;
    writeNativeType(r, v ? MFT_MENUBREAK : 0, v ? 0 : MFT_MENUBREAK);
}

bool cMenus::ItemSeparator(const QVariant& Index)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return false;
    MENUITEMINFO mii;
    readNative(r, mii);
    return mii.fType & MFT_SEPARATOR;
}

void cMenus::setItemSeparator(const QVariant& Index, bool v)
{
    const int i = IndexForKey(Index);
    clsStoreMenu* r = rec(i);
    if (!r || r->Separator == v)
        return;
    r->Separator = v;
    writeNativeType(r, v ? MFT_SEPARATOR : 0, v ? 0 : MFT_SEPARATOR);
    ReplaceItem(i);
}

bool cMenus::ItemEnabled(const QVariant& Index)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return false;
    MENUITEMINFO mii;
    readNative(r, mii);
    return (mii.fState & (MFS_GRAYED | MFS_DISABLED)) != (MFS_GRAYED | MFS_DISABLED);
}

void cMenus::setItemEnabled(const QVariant& Index, bool v)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return;
    const UINT both = MFS_GRAYED | MFS_DISABLED;
    writeNativeState(r, v ? 0 : both, v ? both : 0);
    if (r->TopMenu)
        DrawMenuBar(m_owner);
}

bool cMenus::ItemChecked(const QVariant& Index)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return false;
    MENUITEMINFO mii;
    readNative(r, mii);
    return mii.fState & MFS_CHECKED;
}

void cMenus::setItemChecked(const QVariant& Index, bool v)
{
    clsStoreMenu* r = recordForIndex(Index);
    if (!r)
        return;
    writeNativeState(r, v ? MFS_CHECKED : 0, v ? 0 : MFS_CHECKED);
}

namespace {
// HelpText takes the list's own addressing: a position, or the "#id" key.
clsStoreMenu* helpTextRecord(const QVariant& Index, const std::vector<std::unique_ptr<clsStoreMenu>>& items,
                             const QHash<qint32, clsStoreMenu*>& byId)
{
    switch (Index.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        const int i = Index.toInt();
        return (i >= 1 && i <= int(items.size())) ? items[size_t(i - 1)].get() : nullptr;
    }
    default:
        break;
    }
    const QString k = Index.toString();
    if (!k.startsWith(QLatin1Char('#')))
        return nullptr;
    bool ok = false;
    const int id = k.mid(1).toInt(&ok);
    return ok && QString::number(id) == k.mid(1) ? byId.value(id, nullptr) : nullptr;
}
} // namespace

QString cMenus::HelpText(const QVariant& Index)
{
    clsStoreMenu* r = helpTextRecord(Index, m_items, m_byId);
    return r ? r->HelpText : QString();
}

void cMenus::setHelpText(const QVariant& Index, const QString& v)
{
    if (clsStoreMenu* r = helpTextRecord(Index, m_items, m_byId))
        r->HelpText = v;
}

void cMenus::setItemOwnerDraw(const QVariant& Index, bool v)
{
    const int i = IndexForKey(Index);
    clsStoreMenu* r = rec(i);
    if (!r || r->OwnerDraw == v)
        return;
    r->OwnerDraw = v;
    ReplaceItem(i);
}

void cMenus::setItemKeyAccel(const QVariant& Index, const QString& v)
{
    const int i = IndexForKey(Index);
    clsStoreMenu* r = rec(i);
    if (!r || r->TopMenu || r->KeyAccel == v)
        return;
    SetItemAccel(i, v);
    ReplaceItem(i);
}

qint32 cMenus::ItemCheckedStyle(const QVariant& Index)
{
    try {
        clsStoreMenu* r = recordForIndex(Index);
        return r ? r->CheckedStyle : 0;
    } catch (...) {
        return 0;
    }
}

void cMenus::setItemCheckedStyle(const QVariant& Index, qint32 v)
{
    try {
        if (clsStoreMenu* r = recordForIndex(Index))
            r->CheckedStyle = v;
    } catch (...) {
    }
}

bool cMenus::ItemParentIndex(const QVariant& Index)
{
    clsStoreMenu* r = recordForIndex(Index);
    return r ? IndexForID(r->ParentID) != 0 : false;
}

void cMenus::computeItemHeight()
{
    if (m_drawStyle == 0)
        m_itemHeight = m_measure.FontHeight() + 6;
    else if (m_drawStyle == 1)
        m_itemHeight = m_measure.FontHeight() + 9;
}

void cMenus::setDrawStyle(int v)
{
    if (v == m_drawStyle)
        return;
    m_drawStyle = v;
    computeItemHeight();
    RebuildItems();
}

void cMenus::setFont(const FontRef& v)
{
    if (!v) {
        m_font = cMemDC::SystemMenuFont();
    } else {
        v->Bold = false;
        if (m_font && v->Name == m_font->Name)
            return;
        m_font = v;
    }
    m_measure.setFont(m_font);
    computeItemHeight();
    RebuildItems();
    if (m_menuBarMode)
        DrawMenuBar(m_owner);
}

void cMenus::setBackGroundPicture(const PictureRef& v)
{
    m_backPicture = v;
    if (v) {
        m_picWidth = int(std::nearbyint(m_measure.HM2Pix(v->Width())));
        m_picHeight = int(std::nearbyint(m_measure.HM2Pix(v->Height())));
        m_pictureFlag = true;
    } else {
        m_pictureFlag = false;
    }
}

void cMenus::SetItemCaption(int index, const QString& caption)
{
    clsStoreMenu* r = rec(index);
    if (!r)
        return;
    r->Caption = caption;
    const int amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp < caption.size() - 1 && caption.at(amp + 1) != QLatin1Char('&'))
        r->AccelChar = caption.at(amp + 1).toUpper();
}

// ---------------------------------------------------------------------------
// Building

qint32 cMenus::NextItemID()
{
    if (m_lastId == 0)
        m_lastId = 99;
    return ++m_lastId;
}

void cMenus::StartSubclass()
{
    try {
        m_subclass.AddMsg(WM_MEASUREITEM, true);
        m_subclass.AddMsg(WM_DRAWITEM, true);
        m_subclass.AddMsg(WM_ERASEBKGND, true);
        m_subclass.AddMsg(WM_MENUSELECT, true);
        m_subclass.AddMsg(WM_COMMAND, true);
        m_subclass.AddMsg(WM_MENUCHAR, true);
        m_subclass.SubClass(m_owner, this, false);
    } catch (const RuntimeError&) {
    }
}

void cMenus::CreateFromForm(QWidget* oForm, bool)
{
    if (m_created || !oForm || !oForm->isWindow())
        return;
    m_owner = GetHwnd(oForm);
    m_keyOwner = m_owner;
    m_menuBarMode = true;
    m_formMenuNames.clear();
    m_formMenuTags.clear();
    for (const MenuControlInfo& c : DesignMenuControls(m_owner)) {
        m_formMenuNames.push_back(c.index >= 0 ? QStringLiteral("%1(%2)").arg(c.name).arg(c.index) : c.name);
        m_formMenuTags.push_back(c.tag);
    }
    m_root = GetMenu(m_owner);
    m_rightToLeft = oForm->layoutDirection() == Qt::RightToLeft;
    BuildItemsFromMenu(m_root, 0);
    m_measure.setFont(m_font);
    StartSubclass();
    m_created = true;
    DrawMenuBar(m_owner);
}

void cMenus::BuildItemsFromMenu(HMENU menu, qint32 parentId)
{
    const int n = GetMenuItemCount(menu);
    for (int pos = 0; pos < n; ++pos) {
        std::unique_ptr<clsStoreMenu> r = CreateItemFromMenu(menu, pos, parentId);
        ++m_walkCounter;
        const size_t c = size_t(m_walkCounter - 1);
        if (c < m_formMenuNames.size()) {
            r->Tag = m_formMenuTags[c];
            r->Name = m_formMenuNames[c];
        }
        clsStoreMenu* raw = r.get();
        appendRecord(std::move(r));
        const HMENU sub = GetSubMenu(menu, pos);
        if (sub > 0) {
            raw->HasSub = true;
            BuildItemsFromMenu(sub, raw->ID);
        }
    }
}

std::unique_ptr<clsStoreMenu> cMenus::CreateItemFromMenu(HMENU menu, int position, qint32 parentId)
{
    auto r = std::make_unique<clsStoreMenu>();
    MENUITEMINFO mii;
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    GetMenuItemInfo(menu, position, mii);
    r->ID = qint32(mii.wID);
    r->ParentID = parentId;
    r->Separator = mii.fType & MFT_SEPARATOR;
    QString text = mii.dwTypeData;
    text.remove(QChar(0));
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        r->Caption = text.left(tab);
        r->KeyAccel = text.mid(tab + 1).section(QLatin1Char('\t'), 0, 0);
    } else {
        r->Caption = text;
    }
    // The adopted entries keep their access letters, so Alt and the letter opens them.
    const int amp = r->Caption.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp < r->Caption.size() - 1 && r->Caption.at(amp + 1) != QLatin1Char('&'))
        r->AccelChar = r->Caption.at(amp + 1).toUpper();
    r->hSubMenu = mii.hSubMenu;
    r->hMenu = menu;
    r->Index = position;
    r->TopMenu = menu == m_root;
    r->CheckedStyle = 0;
    MENUITEMINFO w;
    w.fMask = MIIM_TYPE;
    w.fType = mii.fType | MFT_OWNERDRAW;
    w.dwTypeData = mii.dwTypeData;
    SetMenuItemInfo(menu, position, w);
    return r;
}

bool cMenus::CreateFromNothing(HWND hwnd)
{
    if (!m_created) {
        m_root = CreatePopupMenu();
        if (hwnd) {
            m_owner = hwnd;
            StartSubclass();
            m_created = true;
        }
    }
    return false;
}

QVariant cMenus::BuildOn(HWND hwnd)
{
    if (!m_created) {
        m_owner = hwnd;
        StartSubclass();
        SetMenu(hwnd, m_root);
        DrawMenuBar(hwnd);
        m_created = true;
    }
    return {};
}

void cMenus::ShiftItemPositions(HMENU menu, int start, int delta)
{
    for (const auto& r : m_items)
        if (r->hMenu == menu && r->Index >= start)
            r->Index += delta;
}

void cMenus::MarkChildrenDestroy(qint32 id)
{
    for (const auto& r : m_items)
        if (r->ParentID == id && !r->DestroyMe) {
            r->DestroyMe = true;
            MarkChildrenDestroy(r->ID);
        }
}

int cMenus::AddItem(int Parent, const QString& Caption, const QVariant& KeyAccel, const QVariant& Before,
                    const QVariant& Key, bool Enabled, bool Checked, qint32 CheckedStyle, const QVariant& Image,
                    const QVariant& HelpText, bool OwnerDraw, const QVariant& OwnerDrawID,
                    const QVariant& OwnerDrawData, bool Break, const QVariant& Description)
{
    try {
        const bool sep = Caption.trimmed() == QLatin1String("-");
        HMENU target = 0;
        clsStoreMenu* parent = nullptr;
        bool barItem = false;
        if (Parent != 0) {
            if (Parent < 1 || Parent > ItemCount())
                return 0;
            parent = rec(Parent);
            MENUITEMINFO pm;
            pm.fMask = MIIM_SUBMENU;
            GetMenuItemInfo(parent->hMenu, parent->Index, pm);
            HMENU sub = pm.hSubMenu;
            if (!sub) {
                sub = CreatePopupMenu();
                parent->hSubMenu = sub;
                MENUITEMINFO s;
                s.fMask = MIIM_SUBMENU;
                s.hSubMenu = sub;
                SetMenuItemInfo(parent->hMenu, parent->Index, s);
            }
            target = sub;
        } else {
            target = m_root;
            barItem = m_menuBarMode;
        }
        if (!target)
            return 0;

        MENUITEMINFO mii;
        mii.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE | MIIM_DATA;
        mii.wID = UINT(NextItemID());
        mii.fType = MFT_OWNERDRAW | (sep ? MFT_SEPARATOR : 0) | (Break ? MFT_MENUBREAK : 0);
        mii.fState = (Checked ? MFS_CHECKED : 0) | (Enabled ? 0 : (MFS_GRAYED | MFS_DISABLED));
        mii.dwItemData = 0;

        auto r = std::make_unique<clsStoreMenu>();
        r->ID = qint32(mii.wID);
        r->ParentID = parent ? parent->ID : 0;
        r->hMenu = target;
        r->TopMenu = barItem;
        r->Separator = sep;
        if (Key.isValid())
            r->Name = Key.toString();
        r->CheckedStyle = CheckedStyle;

        int position = -1;
        bool shifted = false;
        if (Before.isValid()) {
            const int b = IndexForKey(Before);
            if (b > 0 && rec(b)->hMenu == target) {
                position = rec(b)->Index;
                ShiftItemPositions(target, position, +1);
                shifted = true;
            }
        }
        if (position < 0)
            position = std::max(0, GetMenuItemCount(target));
        r->Index = position;
        r->OwnerDraw = OwnerDraw;
        if (HelpText.isValid())
            r->HelpText = HelpText.toString();
        r->Description = Description.isValid() ? Description.toString() : r->HelpText;
        if (Image.isValid())
            r->Image = Image.toString();
        if (OwnerDrawID.isValid())
            r->OwnerDrawID = OwnerDrawID.toInt();
        if (OwnerDrawData.isValid())
            r->OwnerDrawData = OwnerDrawData.toInt();

        appendRecord(std::move(r));
        const int idx = ItemCount();
        SetItemCaption(idx, Caption);
        if (KeyAccel.isValid())
            SetItemAccel(idx, KeyAccel.toString());

        if (!InsertMenuItem(target, position, mii)) {
            // Nothing was inserted: take the record back out, with its shortcut.
            clsStoreMenu* added = rec(idx);
            if (!added->KeyAccel.isEmpty())
                UnregisterAccel(added->KeyAccel);
            removeRecordAt(idx);
            if (shifted)
                ShiftItemPositions(target, position + 1, -1);
            return 0;
        }
        if (barItem)
            DrawMenuBar(m_owner);
        return idx;
    } catch (...) {
        return 0;
    }
}

bool cMenus::ReplaceItem(const QVariant& Index)
{
    const int i = IndexForKey(Index);
    clsStoreMenu* r = rec(i);
    if (!r)
        return false;
    MENUITEMINFO mii;
    mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
    if (!GetMenuItemInfo(r->hMenu, r->Index, mii))
        return false;
    RemoveMenu(r->hMenu, UINT(r->ID));
    InsertMenuItem(r->hMenu, r->Index, mii);
    return false;
}

void cMenus::RebuildItems()
{
    for (int i = 1; i <= ItemCount(); ++i)
        ReplaceItem(i);
}

bool cMenus::RemoveItem(const QVariant& Index)
{
    const int i = IndexForKey(Index);
    if (i < 1)
        return false;
    clsStoreMenu* r = rec(i);
    const HMENU held = r->hMenu;
    const int pos = r->Index;
    const bool top = r->TopMenu;
    RemoveMenu(held, UINT(r->ID));
    r->DestroyMe = true;
    MarkChildrenDestroy(r->ID);
    ShiftItemPositions(held, pos, -1);
    int k = 1;
    while (k <= ItemCount()) {
        clsStoreMenu* x = rec(k);
        if (x->DestroyMe) {
            if (x->hMenu != held)
                DestroyMenu(x->hMenu);
            if (!x->KeyAccel.isEmpty())
                UnregisterAccel(x->KeyAccel);
            removeRecordAt(k);
        } else {
            ++k;
        }
    }
    if (top)
        DrawMenuBar(m_owner);
    return false;
}

int cMenus::PopUpMenu(const QVariant& Index, const QVariant& X, const QVariant& Y, int Options)
{
    HMENU menu = m_root;
    if (Index.isValid()) {
        const int i = IndexForKey(Index);
        if (i < 1)
            return 0;
        menu = rec(i)->hSubMenu;
    }
    QPoint cursor;
    if (!X.isValid() || !Y.isValid())
        cursor = QCursor::pos();
    const int x = X.isValid() ? int(std::nearbyint(X.toDouble())) : cursor.x();
    const int y = Y.isValid() ? int(std::nearbyint(Y.toDouble())) : cursor.y();
    if (!menu)
        return 0;
    const UINT id = TrackPopupMenu(menu, UINT(Options) | TPM_RETURNCMD, x, y, m_owner);
    if (id)
        RaiseClickForID(qint32(id));
    return int(id);
}

void cMenus::RaiseClickForID(qint32 id)
{
    for (int i = 1; i <= ItemCount(); ++i)
        if (rec(i)->ID == id) {
            raiseClick(i);
            if (m_terminated)
                return;
        }
}

void cMenus::raiseClick(int index)
{
    ++m_clickDepth;
    emit Click(index);
    --m_clickDepth;
    if (m_clickDepth == 0 && m_releasePending)
        deleteLater();
}

// ---------------------------------------------------------------------------
// Messages

void cMenus::Before(LRESULT& lHandled, LRESULT& lReturn, HWND, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_MEASUREITEM:
        try {
            lHandled = OnMeasureItem(wParam, lParam) ? 1 : 0;
        } catch (...) {
        }
        lReturn = 0;
        break;
    case WM_DRAWITEM:
        try {
            lHandled = OnDrawItem(wParam, lParam) ? 1 : 0;
        } catch (...) {
        }
        lReturn = 0;
        break;
    case WM_ERASEBKGND:
        lHandled = 1;
        lReturn = 0;
        break;
    case WM_MENUSELECT:
        try {
            OnMenuSelect(wParam, lParam);
        } catch (...) {
        }
        break;
    case WM_COMMAND:
        try {
            OnCommand(wParam, lParam);
        } catch (...) {
        }
        break;
    case WM_MENUCHAR:
        if (!(HIWORD(wParam) & MF_SYSMENU)) {
            try {
                lReturn = OnMenuChar(HMENU(lParam), LOWORD(wParam));
            } catch (...) {
            }
            lHandled = 1;
        }
        break;
    default:
        break;
    }
}

bool cMenus::OnMeasureItem(WPARAM, LPARAM lParam)
{
    auto* p = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!p || p->CtlType != ODT_MENU)
        return false;
    MEASUREITEMSTRUCT mis = *p;
    clsStoreMenu* r = recordById(qint32(mis.itemID));
    if (!r)
        return false;
    if (r->OwnerDraw || m_ownerDrawAll) {
        bool cancel = false;
        int w = 0, h = m_itemHeight;
        emit MeasureItem(cancel, indexOfRecord(r), w, h);
        if (cancel) {
            mis.itemWidth = UINT(w);
            mis.itemHeight = UINT(h);
            *p = mis;
            return true;
        }
    }
    int w = int(mis.itemWidth), h = int(mis.itemHeight);
    if (m_drawStyle == 0)
        MeasureItemClassic(*r, w, h);
    else if (m_drawStyle == 1)
        MeasureItemXP(*r, w, h);
    mis.itemWidth = UINT(std::max(0, w));
    mis.itemHeight = UINT(std::max(0, h));
    *p = mis;
    return true;
}

bool cMenus::OnDrawItem(WPARAM, LPARAM lParam)
{
    auto* p = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!p || p->CtlType != ODT_MENU)
        return false;
    const DRAWITEMSTRUCT dis = *p;
    clsStoreMenu* r = recordById(qint32(dis.itemID));
    if (!r)
        return false;
    if (m_drawStyle == 0)
        DrawItemClassic(dis, *r);
    else if (m_drawStyle == 1)
        DrawItemXP(dis, *r);
    return true;
}

bool cMenus::OnMenuSelect(WPARAM wParam, LPARAM)
{
    clsStoreMenu* r = recordById(qint32(LOWORD(wParam)));
    if (r && HIWORD(wParam) != 0xFFFF)
        emit MenuHighlight(indexOfRecord(r));
    else
        emit MenuExit();
    return false;
}

bool cMenus::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0)
        return false;
    if (clsStoreMenu* r = recordById(qint32(LOWORD(wParam))))
        raiseClick(indexOfRecord(r));
    return false;
}

LRESULT cMenus::OnMenuChar(HMENU menu, UINT ch)
{
    const QString c = QString(QChar(ch)).toUpper();
    const int count = ItemCount();
    for (int i = 1; i <= count && i <= ItemCount(); ++i) {
        clsStoreMenu* r = rec(i);
        if (r->hMenu != menu || r->AccelChar != c)
            continue;
        // Only an item that can run answers its letter.
        if (r->Separator || !ItemEnabled(i) || ItemSeparator(i))
            continue;
        return LRESULT(quint32(r->Index) | 0x20000u);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Accelerators

QString cMenus::AccelDisplayText(const QString& text)
{
    const int bar = text.indexOf(QLatin1Char('|'));
    return bar >= 0 ? text.left(bar) : text;
}

bool cMenus::SetItemAccel(int index, const QString& text)
{
    clsStoreMenu* r = rec(index);
    if (!r)
        return true;
    // Every text is accepted; each part between "|" is a key name.
    if (!r->KeyAccel.isEmpty())
        UnregisterAccel(r->KeyAccel);
    if (!text.isEmpty())
        RegisterAccel(text);
    r->KeyAccel = text;
    return true;
}

void cMenus::RegisterAccel(const QString& text)
{
    const QString entry = QLatin1Char('|') + text + QLatin1Char('|');
    if (m_accelRegistry.isEmpty())
        m_accelRegistry = entry;
    else
        m_accelRegistry.replace(0, 1, entry);
}

void cMenus::UnregisterAccel(const QString& text)
{
    // One registration goes per call, so a key that another item still holds stays registered.
    const QString entry = QLatin1Char('|') + text + QLatin1Char('|');
    const int at = m_accelRegistry.indexOf(entry);
    if (at >= 0)
        m_accelRegistry.replace(at, entry.size(), QStringLiteral("|"));
    if (m_accelRegistry.size() == 1)
        m_accelRegistry.clear();
}

bool cMenus::IsAccelRegistered(const QString& text) const
{
    return m_accelRegistry.contains(QLatin1Char('|') + text + QLatin1Char('|'));
}

int cMenus::IndexForKeyAccel(const QString& KeyAccel)
{
    if (!IsAccelRegistered(KeyAccel))
        return 0;
    const QString needle = QLatin1Char('|') + KeyAccel + QLatin1Char('|');
    for (int i = 1; i <= ItemCount(); ++i)
        if ((QLatin1Char('|') + rec(i)->KeyAccel + QLatin1Char('|')).contains(needle))
            return i;
    return 0;
}

bool cMenus::KeyAccelPressed(const QString& lStr)
{
    if (m_keyOwner == 0 || GetActiveWindow() != m_keyOwner)
        return false;
    if (!IsAccelRegistered(lStr))
        return false;
    // The first item that holds the key and can run answers it.
    const QString needle = QLatin1Char('|') + lStr + QLatin1Char('|');
    for (int i = 1; i <= ItemCount(); ++i) {
        if (!(QLatin1Char('|') + rec(i)->KeyAccel + QLatin1Char('|')).contains(needle))
            continue;
        if (!ItemEnabled(i) || ItemSeparator(i))
            continue;
        raiseClick(i);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Shortcuts file

namespace {
const char* kHeaderField = "[Tarno-Menus-Shortcuts]";
const char* kVersionField = "[V-1-0-0]";
} // namespace

bool cMenus::SaveShortcuts(const QString& FileName)
{
    QByteArray data;
    data.append('\0');
    data.append(kHeaderField).append('\0');
    data.append(kVersionField).append('\0');
    for (int i = 1; i <= ItemCount(); ++i) {
        const clsStoreMenu* r = rec(i);
        if (r->Name.isEmpty())
            data.append("I").append('\0').append(QByteArray::number(i)).append('\0');
        else
            data.append("K").append('\0').append(toWindows1252(r->Name)).append('\0');
        data.append(toWindows1252(r->KeyAccel)).append('\0');
    }
    // Written beside the old file and renamed into place, so a failure keeps the old one.
    writeFileAtomically(FileName, data);
    return true;
}

bool cMenus::LoadShortcuts(const QString& FileName)
{
    QFile f(FileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QStringList fields = fromWindows1252(f.readAll()).split(QChar(0));
    if (fields.size() < 3 || !fields[0].isEmpty() || fields[1] != QLatin1String(kHeaderField)
        || fields[2] != QLatin1String(kVersionField))
        return false;
    try {
        enum { Tag, Address, Accel } state = Tag;
        bool keyMode = false;
        int index = 0;
        for (int k = 3; k < fields.size(); ++k) {
            const QString& field = fields[k];
            if (state == Tag) {
                if (field == QLatin1String("I"))
                    keyMode = false;
                else if (field == QLatin1String("K"))
                    keyMode = true;
                else
                    break;
                state = Address;
            } else if (state == Address) {
                if (keyMode) {
                    index = IndexForKey(field);
                } else {
                    bool ok = false;
                    index = field.toInt(&ok);
                    if (!ok)
                        break;
                }
                state = Accel;
            } else {
                if (index >= 1 && index <= ItemCount())
                    setItemKeyAccel(index, field);
                state = Tag;
            }
        }
    } catch (...) {
    }
    return true;
}
