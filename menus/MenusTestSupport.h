#pragma once
// Shared by the menu engine's tests: a window with a small design menu bar,
// and helpers that paint one item into an image through the window.
#include "menus/cMenus.h"
#include "platform/win32/DesignMenu.h"
#include "platform/win32/NativeMenu.h"
#include "platform/win32/Window.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

namespace menustest {

inline std::vector<win32::DesignMenu> smallBar()
{
    win32::DesignMenu archivo;
    archivo.name = "mnuArchivoXP";
    archivo.caption = "&Archivo";
    win32::DesignMenu ver;
    ver.name = "mnuVerXP";
    ver.caption = "&Ver";
    win32::DesignMenu salir;
    salir.name = "mnuSalirXP";
    salir.caption = "&Salir\tAlt+F4";
    return {archivo, ver, salir};
}

// A window carrying a menu bar of three entries, adopted by an engine.
struct EngineFixture {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    win32::HWND hwnd = 0;
    std::unique_ptr<cMenus> menus;
    std::vector<int> clicks;

    explicit EngineFixture(int drawStyle = 1, bool adopt = true)
    {
        hwnd = win32::GetHwnd(window.get());
        menus = std::make_unique<cMenus>();
        menus->setDrawStyle(drawStyle);
        if (adopt) {
            win32::SetDesignMenus(hwnd, smallBar());
            menus->CreateFromForm(window.get());
        } else {
            menus->CreateFromNothing(hwnd);
        }
        QObject::connect(menus.get(), &cMenus::Click, [this](int i) { clicks.push_back(i); });
    }
    ~EngineFixture()
    {
        cMenus::Release(menus);
    }
    int archivo() { return menus->IndexForKey(QStringLiteral("mnuArchivoXP")); }
};

// Paints the item with command id `id` into a fresh image of w x h (filled
// with `fill`) at (0, 0), as a menu view asks its window to.
inline QImage paintItem(win32::HWND hwnd, int id, int w, int h, win32::UINT state, QRgb fill = qRgb(1, 2, 3),
                        bool* handled = nullptr)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    QPainter p(&img);
    win32::DeviceContext dc;
    dc.painter = &p;
    dc.image = &img;
    win32::DRAWITEMSTRUCT dis;
    dis.CtlType = win32::ODT_MENU;
    dis.itemID = win32::UINT(id);
    dis.itemState = state;
    dis.hDC = win32::HandleFromDc(&dc);
    dis.rcItem = win32::RECT{0, 0, w, h};
    win32::SendMessage(hwnd, win32::WM_DRAWITEM, 0, win32::LPARAM(&dis));
    p.end();
    if (handled)
        *handled = true;
    return img;
}

inline QSize measureItem(win32::HWND hwnd, int id)
{
    win32::MEASUREITEMSTRUCT mis;
    mis.CtlType = win32::ODT_MENU;
    mis.itemID = win32::UINT(id);
    mis.itemWidth = 1;
    mis.itemHeight = 2;
    win32::SendMessage(hwnd, win32::WM_MEASUREITEM, 0, win32::LPARAM(&mis));
    return QSize(int(mis.itemWidth), int(mis.itemHeight));
}

inline QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

} // namespace menustest
