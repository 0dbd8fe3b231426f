#include "menus/MenusTestSupport.h"

#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/win32/MenuView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

using namespace win32;
using namespace menustest;

TEST(MenuItems, IndexForKeyAddressesByPositionKeyOrCurrentIndex)
{
    EngineFixture f;
    const int a = f.archivo();
    ASSERT_GT(a, 0);
    const int exp1 = f.menus->AddItem(a, "&Exportar", {}, {}, "exportar");
    const int barHer = f.menus->AddItem(a, "Barra", {}, {}, "BarHer");
    const int exp2 = f.menus->AddItem(a, "Otra", {}, {}, "exportar");
    const int named12 = f.menus->AddItem(a, "Doce", {}, {}, "12");
    f.menus->setCurrentMenuIndex(barHer);
    ASSERT_GE(f.menus->ItemCount(), 7);

    struct Case {
        QVariant key;
        int expected;
    } cases[] = {
        {"BarHer", barHer},
        {"barher", barHer},
        {"BARHER", barHer},
        {"exportar", exp2},                 // the last of two equal keys
        {"nada", 0},
        {2, 2},
        {"3", 3},
        {" 4 ", 4},
        {999, 0},
        {0, 0},
        {"12", f.menus->ItemCount() >= 12 ? 12 : 0},   // a number, never the item keyed "12"
        {QVariant(), barHer},                // missing: the current index
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.menus->IndexForKey(c.key), c.expected) << c.key.toString().toStdString();
    EXPECT_NE(exp1, exp2);
    EXPECT_GT(named12, 0);
}

TEST(MenuItems, CaptionSetsTheAccessLetterOnlyFromAUsableAmpersand)
{
    EngineFixture f;
    const int i = f.menus->AddItem(f.archivo(), "x");
    struct Step {
        const char* caption;
        const char* accelChar;
    } steps[] = {
        {"x", ""},
        {"&Exportar", "E"},
        {"Exportar", "E"},          // no "&": the letter stays
        {"a&&b", "E"},              // "&&" is a literal ampersand
        {"abc&", "E"},              // "&" as the last character
        {"Barra de &herramientas", "H"},
        {"&ñandú", "Ñ"},
    };
    for (const Step& s : steps) {
        f.menus->setItemCaption(i, QString::fromUtf8(s.caption));
        EXPECT_EQ(f.menus->ItemCaption(i), QString::fromUtf8(s.caption));
        // The access letter is what WM_MENUCHAR answers for.
        const QString letter = QString::fromUtf8(s.accelChar);
        const HMENU sub = f.menus->ItemCount() ? GetSubMenu(GetMenu(f.hwnd), 0) : 0;
        const LRESULT r = SendMessage(f.hwnd, WM_MENUCHAR, letter.isEmpty() ? 'Q' : letter.at(0).toLower().unicode(),
                                      LPARAM(sub));
        EXPECT_EQ(r, letter.isEmpty() ? 0 : 0x20000) << s.caption;
    }
}

TEST(MenuItems, AddingNumbersItemsAndPlacesThem)
{
    EngineFixture f;
    const int before = f.menus->ItemCount();
    const int a = f.archivo();
    const int first = f.menus->AddItem(a, "Uno", {}, {}, "uno");
    EXPECT_EQ(f.menus->ItemID(first), 100);
    f.menus->RemoveItem(first);
    const int second = f.menus->AddItem(a, "Dos", {}, {}, "dos");
    EXPECT_EQ(f.menus->ItemID(second), 101) << "ids are never reused";

    EXPECT_EQ(f.menus->AddItem(999, "x"), 0);
    EXPECT_EQ(f.menus->ItemCount(), before + 1);

    const int sep = f.menus->AddItem(a, "  -  ");
    EXPECT_TRUE(f.menus->ItemSeparator(sep));
    const int checked = f.menus->AddItem(a, "Marcado", {}, {}, "marcado", true, true);
    EXPECT_TRUE(f.menus->ItemChecked(checked));
    EXPECT_TRUE(f.menus->ItemEnabled(checked));
    const int help = f.menus->AddItem(a, "Ayuda", {}, {}, "ayuda", true, false, 0, {}, "texto de ayuda");
    EXPECT_EQ(f.menus->ItemDescription(help), "texto de ayuda");

    // Before an item of the same menu: that position, later items move down.
    const int inserted = f.menus->AddItem(a, "Primero", {}, "dos", "primero");
    const HMENU sub = GetSubMenu(GetMenu(f.hwnd), 0);
    MENUITEMINFO mii;
    mii.fMask = MIIM_ID;
    GetMenuItemInfo(sub, 0, mii);
    EXPECT_EQ(int(mii.wID), f.menus->ItemID(inserted));
    GetMenuItemInfo(sub, 1, mii);
    EXPECT_EQ(int(mii.wID), f.menus->ItemID("dos"));
    // Before an item of another menu: at the end.
    const int atEnd = f.menus->AddItem(a, "Final", {}, "mnuVerXP", "final");
    GetMenuItemInfo(sub, GetMenuItemCount(sub) - 1, mii);
    EXPECT_EQ(int(mii.wID), f.menus->ItemID(atEnd));

    // A parent without a submenu gets one; its HasSub stays as it was.
    const int ver = f.menus->IndexForKey("mnuVerXP");
    EXPECT_EQ(GetSubMenu(GetMenu(f.hwnd), 1), 0);
    const int child = f.menus->AddItem(ver, "Hijo");
    EXPECT_GT(child, 0);
    EXPECT_NE(GetSubMenu(GetMenu(f.hwnd), 1), 0);

    cMenus bare;
    EXPECT_EQ(bare.AddItem(0, "x"), 0) << "no root yet";
}

TEST(MenuItems, RemovingABranchAndReplacingKeepTheRest)
{
    EngineFixture f;
    const int a = f.archivo();
    const int keep = f.menus->AddItem(a, "Queda", {}, {}, "queda");
    const int top = f.menus->AddItem(a, "Rama", {}, {}, "rama");
    const int mid = f.menus->AddItem(top, "Medio", {}, {}, "medio");
    f.menus->AddItem(mid, "Hoja", "F9", {}, "hoja");
    const int after = f.menus->AddItem(a, "Despues", {}, {}, "despues", true, true);
    const int count = f.menus->ItemCount();
    const qint32 afterId = f.menus->ItemID(after);

    f.menus->RemoveItem("rama");
    EXPECT_EQ(f.menus->ItemCount(), count - 3);
    EXPECT_EQ(f.menus->IndexForID(afterId), after - 3);
    EXPECT_EQ(f.menus->IndexForKey("queda"), keep);
    EXPECT_EQ(f.menus->IndexForKeyAccel("F9"), 0);
    const HMENU sub = GetSubMenu(GetMenu(f.hwnd), 0);
    EXPECT_EQ(GetMenuItemCount(sub), 2);

    // Re-inserting keeps position, state and check mark.
    f.menus->setItemEnabled("despues", false);
    f.menus->ReplaceItem("despues");
    MENUITEMINFO mii;
    mii.fMask = MIIM_ID | MIIM_STATE;
    GetMenuItemInfo(sub, 1, mii);
    EXPECT_EQ(qint32(mii.wID), afterId);
    EXPECT_FALSE(f.menus->ItemEnabled("despues"));
    EXPECT_TRUE(f.menus->ItemChecked("despues"));
}

TEST(MenuItems, PropertiesReadEmptyForNoItemAndFailForAnIndexPastTheList)
{
    EngineFixture f;
    const int i = f.menus->AddItem(f.archivo(), "&Exportar", "Ctrl+F6", {}, "exportar", true, false, 0, {}, "ayuda");
    f.menus->setItemEnabled("EXPORTAR", false);
    EXPECT_FALSE(f.menus->ItemEnabled(i));
    // Only both state bits together mean disabled.
    MENUITEMINFO mii;
    mii.fMask = MIIM_STATE;
    mii.fState = MFS_GRAYED;
    SetMenuItemInfo(GetSubMenu(GetMenu(f.hwnd), 0), 0, mii);
    EXPECT_TRUE(f.menus->ItemEnabled(i));

    EXPECT_EQ(f.menus->HelpText(QStringLiteral("#%1").arg(f.menus->ItemID(i))), "ayuda");
    EXPECT_EQ(f.menus->HelpText("exportar"), "");

    f.menus->setRightToLeft(5);
    EXPECT_EQ(f.menus->RightToLeft(), -1);
    EXPECT_EQ(f.menus->HighlightForeColor(), 0xFFFFFFu);

    auto font = std::make_shared<StdFont>(*f.menus->Font());
    font->Size = 20;
    font->Bold = true;
    const FontRef before = f.menus->Font();
    f.menus->setFont(font);
    EXPECT_EQ(f.menus->Font(), before) << "same name: the engine keeps its font";
    EXPECT_FALSE(font->Bold);

    const int bar = f.menus->IndexForKey("mnuVerXP");
    f.menus->setItemKeyAccel(bar, "F2");
    EXPECT_EQ(f.menus->ItemKeyAccel(bar), "");

    EXPECT_THROW(f.menus->ItemKey(0), RuntimeError);
    EXPECT_EQ(f.menus->ItemID(0), 0);
    f.menus->setCurrentMenuIndex(0);
    EXPECT_EQ(f.menus->ItemCaption(), "");
    f.menus->setCurrentMenuIndex(f.menus->ItemCount() + 1);
    EXPECT_THROW(f.menus->ItemCaption(), RuntimeError);
    EXPECT_NO_THROW(f.menus->ItemCheckedStyle());
}

TEST(MenuItems, AdoptingAWindowMenuTakesNamesCaptionsAndShortcutTexts)
{
    EngineFixture f;
    ASSERT_EQ(f.menus->ItemCount(), 3);
    EXPECT_EQ(f.menus->ItemKey(3), "mnuSalirXP");
    EXPECT_EQ(f.menus->ItemCaption(3), "&Salir");
    EXPECT_EQ(f.menus->ItemKeyAccel(3), "Alt+F4");
    EXPECT_TRUE(f.menus->ItemTopMenu(3));
    EXPECT_EQ(f.menus->IndexForKeyAccel("Alt+F4"), 0) << "adopted shortcut texts are not registered";
    // Adopted entries answer their access letters on the bar.
    const LRESULT r = SendMessage(f.hwnd, WM_MENUCHAR, 'v', LPARAM(GetMenu(f.hwnd)));
    EXPECT_EQ(r, LRESULT(0x20000 | 1));

    // A second adoption changes nothing.
    f.menus->CreateFromForm(f.window.get());
    EXPECT_EQ(f.menus->ItemCount(), 3);
}

TEST(MenuMessages, ClickComesFromMenuCommandsWithTheItemsOwnIndex)
{
    EngineFixture f;
    const int a = f.archivo();
    const int one = f.menus->AddItem(a, "Uno", {}, {}, "igual");
    const int two = f.menus->AddItem(a, "Dos", {}, {}, "igual");
    SendMessage(f.hwnd, WM_COMMAND, WPARAM(f.menus->ItemID(one)), 0);
    SendMessage(f.hwnd, WM_COMMAND, WPARAM(f.menus->ItemID(two)), 0);
    SendMessage(f.hwnd, WM_COMMAND, WPARAM(f.menus->ItemID(two)), 1234);   // from a control
    SendMessage(f.hwnd, WM_COMMAND, 4000, 0);                              // not an item of the engine
    EXPECT_EQ(f.clicks, (std::vector<int>{one, two}));

    std::vector<int> highlights;
    int exits = 0;
    QObject::connect(f.menus.get(), &cMenus::MenuHighlight, [&](int i) { highlights.push_back(i); });
    QObject::connect(f.menus.get(), &cMenus::MenuExit, [&] { ++exits; });
    SendMessage(f.hwnd, WM_MENUSELECT, MAKELONG(UINT(f.menus->ItemID(two)), 0), 0);
    SendMessage(f.hwnd, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    EXPECT_EQ(highlights, std::vector<int>{two});
    EXPECT_EQ(exits, 1);
}

TEST(MenuMessages, AccessLettersRunOnlyItemsThatCanRun)
{
    EngineFixture f;
    const int a = f.archivo();
    f.menus->AddItem(a, "&Borrar", {}, {}, "b1", false);   // disabled
    f.menus->AddItem(a, "-");
    f.menus->AddItem(a, "&Buscar", {}, {}, "b2");
    f.menus->AddItem(a, "&Bajar", {}, {}, "b3");
    const HMENU sub = GetSubMenu(GetMenu(f.hwnd), 0);
    EXPECT_EQ(SendMessage(f.hwnd, WM_MENUCHAR, 'b', LPARAM(sub)), LRESULT(0x20000 | 2));
    EXPECT_EQ(SendMessage(f.hwnd, WM_MENUCHAR, 'z', LPARAM(sub)), 0);
    // The system menu's letters are left to the window.
    EXPECT_EQ(SendMessage(f.hwnd, WM_MENUCHAR, MAKELONG('b', MF_SYSMENU), LPARAM(sub)), 0);
}

TEST(MenuMessages, HostMeasuresOnlyWhenItCancels)
{
    EngineFixture f;
    const int i = f.menus->AddItem(f.archivo(), "Propio", "F2", {}, "propio", true, false, 0, {}, {}, true);
    bool cancel = false;
    QObject::connect(f.menus.get(), &cMenus::MeasureItem, [&](bool& c, int idx, int& w, int& h) {
        EXPECT_EQ(idx, i);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, f.menus->itemHeight());
        w = 77;
        h = 33;
        c = cancel;
    });
    const QSize dflt = measureItem(f.hwnd, f.menus->ItemID(i));
    EXPECT_NE(dflt, QSize(77, 33));
    EXPECT_EQ(dflt.height(), f.menus->itemHeight());
    cancel = true;
    EXPECT_EQ(measureItem(f.hwnd, f.menus->ItemID(i)), QSize(77, 33));
}

TEST(MenuMessages, PopUpMenuReturnsTheChoiceAndClicksBeforeReturning)
{
    EngineFixture f(1, false);
    const int root = f.menus->AddItem(0, "", {}, {}, "MainMenu1");
    const int ayuda = f.menus->AddItem(root, "Ayuda", {}, {}, "AyudaPDF");
    f.menus->AddItem(root, "-");
    UINT answer = 0;
    SeamGuard menu(setTrackPopupMenuHook, [&](HMENU m, UINT flags, int, int, HWND) -> UINT {
        EXPECT_TRUE(flags & TPM_RETURNCMD);
        EXPECT_EQ(m, GetSubMenu(f.menus->Handle(), 0));
        return answer;
    });
    EXPECT_EQ(f.menus->PopUpMenu("MainMenu1", 10, 10), 0);
    EXPECT_TRUE(f.clicks.empty());
    answer = UINT(f.menus->ItemID(ayuda));
    EXPECT_EQ(f.menus->PopUpMenu("MainMenu1", 10, 10), int(answer));
    EXPECT_EQ(f.clicks, std::vector<int>{ayuda});
    EXPECT_EQ(f.menus->PopUpMenu("nada", 10, 10), 0);
    EXPECT_EQ(f.menus->PopUpMenu(ayuda, 10, 10), 0) << "no submenu: nothing shown";
}

TEST(MenuMessages, ReleasingTheEngineFromItsOwnClickIsDeferred)
{
    auto window = std::make_unique<QWidget>();
    const HWND hwnd = GetHwnd(window.get());
    SetDesignMenus(hwnd, smallBar());
    auto menus = std::make_unique<cMenus>();
    menus->CreateFromForm(window.get());
    const int i = menus->AddItem(1, "&Salir", "Alt+F4", {}, "salir");
    const qint32 id = menus->ItemID(i);
    QPointer<cMenus> watch(menus.get());
    QObject::connect(menus.get(), &cMenus::Click, [&](int) { cMenus::Release(menus); });
    SendMessage(hwnd, WM_COMMAND, WPARAM(id), 0);
    EXPECT_FALSE(menus);
    EXPECT_TRUE(watch) << "still alive until its dispatch has returned";
    EXPECT_EQ(GetMenu(hwnd), 0) << "its menus are gone at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
    // The window's own procedure is back: messages no longer reach an engine.
    EXPECT_EQ(SendMessage(hwnd, WM_MENUCHAR, 's', 0), 0);
}
