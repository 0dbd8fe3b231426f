// The engine's items as the menu views show them: the bar, an open
// drop-down painted by the engine, mouse and keys turning into Click.
#include "menus/MenusTestSupport.h"

#include "platform/system/SeamGuard.h"
#include "platform/testing/UiDriver.h"
#include "platform/win32/Colors.h"
#include "platform/win32/MenuView.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace win32;
using namespace menustest;

namespace {
struct ViewFixture : EngineFixture {
    MenuBarView* bar = nullptr;
    int exportar = 0, salir = 0;
    ViewFixture()
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch();
        const int a = archivo();
        auto images = std::make_shared<ImageList>();
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(qRgb(200, 0, 0));
        images->Add("rojo", MakePicture(red, 3));
        menus->setImageList(images);
        exportar = menus->AddItem(a, "&Exportar", "Ctrl+F6", {}, "exportar", true, false, 0, "rojo");
        menus->AddItem(a, "-");
        salir = menus->AddItem(a, "&Salir", "Alt+F4", {}, "salir");
        bar = MenuBarView::forWindow(hwnd);
        window->resize(400, 300);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }
    ~ViewFixture()
    {
        if (bar)
            bar->closeMenus();
        QApplication::processEvents();
    }
    MenuPopupView* popup() { return bar ? bar->popup() : nullptr; }
};
QRgb pixelAt(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }
} // namespace

TEST(MenuViews, TheBarShowsTheAdoptedEntriesInTheirMeasuredWidths)
{
    ViewFixture f;
    ASSERT_TRUE(f.bar);
    EXPECT_TRUE(f.bar->isVisible());
    EXPECT_EQ(f.bar->itemCount(), 3);
    EXPECT_EQ(f.bar->height(), f.menus->itemHeight());
    EXPECT_LT(f.bar->itemRect(0).right(), f.bar->itemRect(1).left());
    const QImage img = f.bar->grab().toImage();
    EXPECT_EQ(pixelAt(img, f.bar->itemRect(0).left() + 1, 1), GetSysColor(COLOR_BTNFACE).rgb());
}

TEST(MenuViews, AnOpenDropDownIsPaintedByTheEngine)
{
    ViewFixture f;
    f.bar->openMenu(0, false);
    MenuPopupView* p = f.popup();
    ASSERT_TRUE(p);
    const QRect item = p->itemRect(0);
    const QRect sep = p->itemRect(1);
    EXPECT_EQ(sep.height(), 9);
    EXPECT_EQ(item.height(), f.menus->itemHeight());
    QImage img = p->grab().toImage();
    const int yi = item.top() + int(std::nearbyint((item.height() - 16) / 2.0));
    EXPECT_EQ(pixelAt(img, item.left() + 1, item.top() + 1), qRgb(222, 219, 214));
    EXPECT_EQ(pixelAt(img, item.left() + 24, item.top() + 1), qRgb(255, 251, 247));
    EXPECT_EQ(pixelAt(img, item.left() + 4, yi), qRgb(200, 0, 0));
    EXPECT_EQ(pixelAt(img, sep.left() + 29, sep.top() + 4), GetSysColor(COLOR_BTNSHADOW).rgb());
    // The bar shows its entry open.
    const QImage barImg = f.bar->grab().toImage();
    EXPECT_EQ(pixelAt(barImg, f.bar->itemRect(0).left() + 3, 3), qRgb(222, 219, 214));

    // The mouse over the item highlights it. The pointer comes from the
    // separator: a move to where an earlier test left it would be no move.
    QTest::mouseMove(p, sep.center());
    QTest::mouseMove(p, item.center());
    EXPECT_TRUE(ui::waitUntil([&] { return p->selected() == 0; }));
    img = p->grab().toImage();
    EXPECT_EQ(pixelAt(img, item.right() - 3, item.top() + 2), qRgb(181, 190, 214));
}

TEST(MenuViews, KeysAndLettersInAnOpenMenuRunItemsOnce)
{
    ViewFixture f;
    int exits = 0;
    QObject::connect(f.menus.get(), &cMenus::MenuExit, [&] { ++exits; });
    f.bar->openMenu(0, true);
    MenuPopupView* p = f.popup();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->selected(), 0);
    QTest::keyClick(p, Qt::Key_Down);   // skips the separator
    EXPECT_EQ(p->selected(), 2);
    QTest::keyClick(p, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.clicks, std::vector<int>{f.salir});
    EXPECT_FALSE(f.popup());
    EXPECT_GE(exits, 1);

    // An access letter; a letter nobody has keeps the menu open.
    f.clicks.clear();
    f.bar->openMenu(0, true);
    p = f.popup();
    int beeps = 0;
    SeamGuard pitido(setBeepHook, [&] { ++beeps; });
    QTest::keyClick(p, Qt::Key_Q);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(f.popup());
    QTest::keyClick(p, Qt::Key_E);
    QApplication::processEvents();
    EXPECT_EQ(f.clicks, std::vector<int>{f.exportar});
    pitido.restore();

    // A disabled item does not run.
    f.clicks.clear();
    f.menus->setItemEnabled("exportar", false);
    f.bar->openMenu(0, true);
    p = f.popup();
    QTest::keyClick(p, Qt::Key_Return);
    QTest::keyClick(p, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(f.clicks.empty());
    EXPECT_FALSE(f.popup());
}

TEST(MenuViews, AltAndALetterOpensTheBarEntry)
{
    ViewFixture f;
    EXPECT_TRUE(f.bar->handleAltKey(QChar('a')));
    EXPECT_EQ(f.bar->openItem(), 0);
    EXPECT_TRUE(f.popup());
    f.bar->closeMenus();
    EXPECT_FALSE(f.bar->handleAltKey(QChar('z')));
    EXPECT_EQ(f.bar->openItem(), -1);
}

TEST(MenuViews, AltAloneAndF10PutTheBarIntoKeyboardMode)
{
    ViewFixture f;
    auto* edit = new QLineEdit(f.window.get());
    f.window->layout()->addWidget(edit);
    edit->setFocus();
    QApplication::processEvents();
    QWindow* w = f.window->windowHandle();
    auto altAlone = [&] {
        QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(w, Qt::Key_Alt, Qt::NoModifier);
    };

    altAlone();
    EXPECT_TRUE(f.bar->inKeyMode());
    EXPECT_EQ(f.bar->keyItem(), 0);
    EXPECT_FALSE(f.popup());
    QTest::keyClick(w, Qt::Key_Left);            // round to the last entry
    EXPECT_EQ(f.bar->keyItem(), 2);
    QTest::keyClick(w, Qt::Key_Right);
    QTest::keyClick(w, Qt::Key_X);               // no entry has it: nothing else happens
    EXPECT_EQ(f.bar->keyItem(), 0);
    EXPECT_TRUE(edit->text().isEmpty());         // the keys never reached the box
    EXPECT_TRUE(edit->hasFocus());

    // Down opens the entry's drop-down with its first item; Esc goes back
    // to the bar, and Esc again leaves it.
    QTest::keyClick(w, Qt::Key_Down);
    ASSERT_TRUE(f.popup());
    EXPECT_EQ(f.bar->openItem(), 0);
    EXPECT_EQ(f.popup()->selected(), 0);
    QTest::keyClick(f.popup(), Qt::Key_Escape);
    EXPECT_FALSE(f.popup());
    EXPECT_EQ(f.bar->keyItem(), 0);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(f.bar->inKeyMode());

    // F10 in and out; Alt alone out.
    QTest::keyClick(w, Qt::Key_F10);
    EXPECT_TRUE(f.bar->inKeyMode());
    QTest::keyClick(w, Qt::Key_F10);
    EXPECT_FALSE(f.bar->inKeyMode());
    QTest::keyClick(w, Qt::Key_F10);
    altAlone();
    EXPECT_FALSE(f.bar->inKeyMode());

    // An access letter in keyboard mode opens its entry.
    altAlone();
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_EQ(f.bar->openItem(), 0);
    EXPECT_TRUE(f.popup());
    f.bar->closeMenus();

    // Alt used with another key is no Alt alone.
    QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    QTest::keyRelease(w, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(f.bar->inKeyMode());

    // Nor is Alt with a key that a shortcut takes before the window sees
    // it (a label's access key); the next key types.
    auto* etiqueta = new QLabel("&Cantidad", f.window.get());
    etiqueta->setBuddy(edit);
    f.window->layout()->addWidget(etiqueta);
    etiqueta->show();
    QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_C, Qt::AltModifier);
    QTest::keyRelease(w, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(f.bar->inKeyMode());

    // Typing reaches the box again.
    edit->clear();
    QTest::keyClick(w, Qt::Key_5);
    EXPECT_EQ(edit->text(), "5");
}

TEST(MenuViews, AnItemWithASubmenuShowsItsArrow)
{
    ViewFixture f;
    const int dev = f.menus->AddItem(f.archivo(), "&Devoluciones", {}, {}, "devoluciones");
    f.menus->AddItem(dev, "Contado", {}, {}, "devcontado");
    f.bar->openMenu(0, false);
    MenuPopupView* p = f.popup();
    ASSERT_TRUE(p);
    const QImage img = p->grab().toImage();
    auto darkAround = [&](const QRect& r) {
        int dark = 0;
        for (int x = r.right() - 7; x <= r.right() - 3; ++x)
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                if (qGray(img.pixel(x, y)) < 90)
                    ++dark;
        return dark;
    };
    EXPECT_GT(darkAround(p->itemRect(3)), 6);    // "Devoluciones"
    EXPECT_EQ(darkAround(p->itemRect(0)), 0);    // "Exportar" has none
}

TEST(MenuViews, TheBarEntryIsNoLongerHotAfterAMouseChoice)
{
    ViewFixture f;
    const QPoint entry = f.bar->itemRect(0).center();
    QTest::mouseMove(f.bar, entry);
    EXPECT_EQ(f.bar->hotItem(), 0);
    QTest::mousePress(f.bar, Qt::LeftButton, Qt::NoModifier, entry);
    MenuPopupView* p = f.popup();
    ASSERT_TRUE(p);
    const QPoint item = p->itemRect(2).center();
    QCursor::setPos(p->mapToGlobal(item));   // the pointer leaves the bar for the item
    QTest::mouseMove(p, item);
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, item);
    QApplication::processEvents();
    EXPECT_EQ(f.clicks, std::vector<int>{f.salir});
    EXPECT_FALSE(f.popup());
    EXPECT_EQ(f.bar->hotItem(), -1);
}

// A click on an item that opens a submenu opens it. Clicked again once it is
// open (as the pointer passing over the item opens it first), it stays open:
// the press then reaches the submenu, the last menu opened, outside its own
// place. The release on an item of the submenu runs that item.
TEST(MenuViews, AClickOnAnItemWithASubmenuOpensItAndKeepsItOpen)
{
    ViewFixture f;
    const int dev = f.menus->AddItem(f.archivo(), "&Devoluciones", {}, {}, "devoluciones");
    const int contado = f.menus->AddItem(dev, "Contado", {}, {}, "devcontado");
    f.bar->openMenu(0, false);
    MenuPopupView* p = f.popup();
    ASSERT_TRUE(p);
    auto submenu = [&]() -> MenuPopupView* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<MenuPopupView*>(w); v && v != p && v->isVisible())
                return v;
        return nullptr;
    };
    const QPoint item = p->itemRect(3).center();
    QTest::mouseClick(p, Qt::LeftButton, Qt::NoModifier, item);
    MenuPopupView* sub = submenu();
    ASSERT_TRUE(sub) << "the click opened no submenu";
    EXPECT_EQ(p->selected(), 3);

    const QPoint encima = sub->mapFromGlobal(p->mapToGlobal(item));
    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, encima);
    QApplication::processEvents();
    EXPECT_EQ(submenu(), sub) << "a second click closed the submenu";

    QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->itemRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(f.clicks, std::vector<int>{contado});
    EXPECT_FALSE(f.popup());
}
