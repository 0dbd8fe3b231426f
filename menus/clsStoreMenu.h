#pragma once
// One menu item as the menu engine keeps it: what a native menu cannot hold
// for an owner-drawn item (caption, key, image, help and accelerator texts,
// access letter, host data) and the handles that tie it to its native menu.
#include "platform/win32/Win32Types.h"
#include <QString>

class clsStoreMenu {
public:
    qint32 ID = 0;                 // command id; the item list keys the record by "#" and it
    qint32 OwnerDrawID = 0;        // host-defined
    QString Caption;               // "&" marks the access letter; never holds the accelerator text
    QString Name;                  // the item's key
    QString HelpText;
    QString Image;                 // key of the picture in the image list
    qint32 ParentHandle = 0;       // not used by the engine
    QString KeyAccel;              // one key name, or several separated by "|"
    bool OwnerDraw = false;        // the host measures and draws the item
    qint32 CheckedStyle = 0;       // 0 check mark, 1 bullet, other: none
    bool HasSub = false;           // set for items taken from a window's menu
    bool AtRunTime = false;        // not used by the engine
    qint32 OwnerDrawData = 0;      // host-defined
    qint32 Index = 0;              // zero-based position in its native menu
    qint32 Break = 0;              // last value given through ItemBreak (-1 or 0)
    win32::HMENU hMenu = 0;        // the native menu holding the item
    bool Separator = false;
    bool TopMenu = false;          // lies on a menu bar
    win32::HMENU hSubMenu = 0;
    qint32 ParentID = 0;           // ID of the item whose submenu holds this one; 0 at the root
    bool DestroyMe = false;        // transient mark while a branch is removed
    QString AccelChar;             // access letter in upper case, or empty
    QString Description;
    QString Tag;
    bool InVisible = false;        // not used by the engine
};
