/*
 * Exercises the menu engine's keyboard side on a visible Qt window whose design menus the engine
 * builds: key names, the accelerator registry, which item a key runs, the key hook that engines
 * share, and the shortcuts file. KeyFixture ties one engine to one window and records, in run
 * order, the key of each item the Click signal reports. KeyWindow counts the keys the engine lets
 * through, so each test can check both what ran and whether the key was swallowed. The
 * active-window override reports the fixture window as active unless activeOverride names another
 * handle. The file tests use EngineFixture from the shared support instead.
 */
#include "menus/MenusTestSupport.h"
#include "menus/modSubClass.h"

#include "platform/system/RuntimeError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>

using namespace win32;
using namespace menustest;

namespace {
// A window that counts the keys that reach it.
class KeyWindow : public QWidget {
public:
    // Non-modifier key presses that got past the engine; tests set it back to zero between phases.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Modifier presses are left out, so a click such as Ctrl+F7, which can also deliver a Ctrl
        // press, adds exactly one.
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift && e->key() != Qt::Key_Alt)
            ++keys;
    }
};

// Builds a fresh engine on its own window in the constructor and releases it in the destructor.
// activeOverride is declared last but is still zero before the constructor body installs the
// lambda that reads it.
struct KeyFixture {
    std::unique_ptr<KeyWindow> window = std::make_unique<KeyWindow>();
    HWND hwnd = 0;
    std::unique_ptr<cMenus> menus = std::make_unique<cMenus>();
    std::vector<QString> clicked;

    KeyFixture()
    {
        hwnd = GetHwnd(window.get());
        SetDesignMenus(hwnd, smallBar());
        menus->setDrawStyle(1);
        menus->CreateFromForm(window.get());
        // Click passes an item index; it is turned into the item's key at once, so expectations
        // compare readable keys.
        QObject::connect(menus.get(), &cMenus::Click, [this](int i) { clicked.push_back(menus->ItemKey(i)); });
        window->resize(300, 200);
        window->show();
        window->activateWindow();
        // The lambda captures this, which is why the destructor clears the override before the
        // fixture goes away.
        setActiveWindowOverride([this] { return activeOverride ? activeOverride : hwnd; });
    }
    ~KeyFixture()
    {
        setActiveWindowOverride(nullptr);
        cMenus::Release(menus);
    }
    // Sends a press and a release to the window's native handle, so the key arrives as a real
    // window key event and not as a direct call.
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), k, m);
    }
    // Zero means the fixture window counts as active; any other handle stands for some other
    // window being active.
    HWND activeOverride = 0;
};
} // namespace

// Each row gives a virtual-key code, the Alt, Ctrl and Shift flags, and the expected name.
// Modifiers appear in the order Alt, Ctrl, Shift. Codes outside the table give an empty name even
// when modifiers are held.
TEST(MenuKeys, KeyNamesFollowTheFixedTable)
{
    struct Case {
        int vk;
        bool alt, ctrl, shift;
        const char* name;
    } cases[] = {
        {0x70, false, false, false, "F1"},     {0x77, false, false, false, "F8"},
        {0x7F, false, false, false, "F16"},    {0x80, false, false, false, ""},
        {0x75, false, true, false, "Ctrl+F6"}, {0x73, true, false, false, "Alt+F4"},
        {0x41, true, true, true, "Alt+Ctrl+Shift+A"},
        {0x2E, false, true, true, "Ctrl+Shift+Delete"},
        {0x5A, false, false, false, "Z"},      {0x30, false, false, false, "0"},
        {0x60, false, false, false, "Numpad0"}, {0x69, false, false, false, "Numpad9"},
        {0x09, false, false, false, "Tab"},    {0x1B, false, false, true, "Shift+Escape"},
        {0x0D, true, true, true, ""},          {0x20, false, false, false, ""},
        {0x26, false, true, false, ""},
    };
    // The code is streamed on failure so that the failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(modSubClass::KeyName(c.vk, c.alt, c.ctrl, c.shift), QString::fromLatin1(c.name)) << c.vk;
}

// The registry string lists each distinct accelerator once between bars, newest first. A count per
// name keeps an entry listed until the last item using it lets it go.
TEST(MenuKeys, RegistryKeepsTheNewestFirstAndCountsEachRegistration)
{
    KeyFixture f;
    const int a = f.menus->IndexForKey("mnuArchivoXP");
    const int x = f.menus->AddItem(a, "Uno", "Ctrl+F6", {}, "uno");
    const int y = f.menus->AddItem(a, "Dos", "F8", {}, "dos");
    // Ctrl+F6 was registered first, so the newer F8 comes before it.
    EXPECT_EQ(f.menus->accelRegistry(), "|F8|Ctrl+F6|");
    // A second F8 adds no entry; it only raises that name's count to two.
    const int z = f.menus->AddItem(a, "Tres", "F8", {}, "tres");
    // With two items on F8, the lookup answers with the lower index.
    EXPECT_EQ(f.menus->IndexForKeyAccel("F8"), y);

    // Taking F8 from one item leaves it working for the other.
    f.menus->setItemKeyAccel(y, "");
    // z still holds F8, so the count falls to one and the entry stays.
    EXPECT_EQ(f.menus->accelRegistry(), "|F8|Ctrl+F6|");
    EXPECT_EQ(f.menus->IndexForKeyAccel("F8"), z);
    f.menus->setItemKeyAccel(z, "F9");
    // F9 enters at the front, and F8 leaves because its count reached zero.
    EXPECT_EQ(f.menus->accelRegistry(), "|F9|Ctrl+F6|");
    // Zero means that no item has the key.
    EXPECT_EQ(f.menus->IndexForKeyAccel("F8"), 0);
    f.menus->setItemKeyAccel(x, "");
    f.menus->setItemKeyAccel(z, "");
    // With nothing registered the string is empty, not a lone pair of bars.
    EXPECT_EQ(f.menus->accelRegistry(), "");
}

TEST(MenuKeys, WhichKeysActAfterRegisteringChangingAndRemoving)
{
    KeyFixture f;
    const int a = f.menus->IndexForKey("mnuArchivoXP");
    const int ventas = f.menus->AddItem(a, "&Ventas", "F8", {}, "ventas");
    const int otra = f.menus->AddItem(a, "&Otra", "F8", {}, "otra");
    // Returns the key of the first item that KeyAccelPressed ran, or an empty string when it
    // reports that nothing ran. The list is cleared first, so only this press counts.
    auto acts = [&](const char* key) {
        f.clicked.clear();
        const bool r = f.menus->KeyAccelPressed(key);
        return r ? f.clicked.front() : QString();
    };
    struct Step {
        std::function<void()> change;
        const char* key;
        const char* runs;   // "" when nothing runs
    } steps[] = {
        {[] {}, "F8", "ventas"},                                             // the lower index answers
        {[&] { f.menus->setItemEnabled(ventas, false); }, "F8", "otra"},     // the first that can run
        {[&] { f.menus->setItemEnabled(ventas, true); }, "F8", "ventas"},
        {[&] { f.menus->setItemKeyAccel(ventas, "F7"); }, "F8", "otra"},
        {[] {}, "F7", "ventas"},
        {[&] { f.menus->RemoveItem(otra); }, "F8", ""},
        {[] {}, "F7", "ventas"},
        {[&] { f.menus->setItemKeyAccel(ventas, ""); }, "F7", ""},
    };
    // Steps run in order and build on each other, so inserting a step changes what every later
    // step sees.
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(acts(s.key), QString::fromLatin1(s.runs)) << s.key;
    }
}

TEST(MenuKeys, AnAcceleratorRunsItsItemOnceAndSwallowsTheKey)
{
    KeyFixture f;
    const int a = f.menus->IndexForKey("mnuArchivoXP");
    f.menus->AddItem(a, "&Exportar", "Ctrl+F6", {}, "exportar");
    f.menus->AddItem(a, "&Ventas", "F8", {}, "ventas");
    // Several accelerators separated by a bar each run the same item.
    f.menus->AddItem(a, "&Calculadora", "F5|Ctrl+R", {}, "calculadora");
    // Stored in lower case; the Ctrl+F7 press below does not match it, because names must match
    // exactly.
    f.menus->AddItem(a, "Minusculas", "ctrl+f7", {}, "minusculas");
    // The sixth argument adds the item disabled.
    f.menus->AddItem(a, "Apagado", "F3", {}, "apagado", false);

    f.press(Qt::Key_F8);
    f.press(Qt::Key_F6, Qt::ControlModifier);
    f.press(Qt::Key_F5);
    f.press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(f.clicked, (std::vector<QString>{"ventas", "exportar", "calculadora", "calculadora"}));
    // Every key that ran an item was swallowed, so none reached the window.
    EXPECT_EQ(f.window->keys, 0);

    // Exact names only; a disabled item's key does nothing and reaches the window.
    f.clicked.clear();
    f.press(Qt::Key_F7, Qt::ControlModifier);
    f.press(Qt::Key_F3);
    EXPECT_TRUE(f.clicked.empty());
    // One press from Ctrl+F7 and one from F3.
    EXPECT_EQ(f.window->keys, 2);

    // A held key runs its item once: the repeats are swallowed with it; a
    // key held over no item still repeats into the window. The window system
    // repeats a key as a release and a press with one time stamp, which the
    // toolkit does not always mark as a repeat.
    f.clicked.clear();
    f.window->keys = 0;
    // A millisecond clock shared by every held key. It only grows, so each hold starts after the
    // previous one has ended.
    ulong reloj = 1000;
    // Simulates a key held down: one press, then pairs of release and press 33 apart (marked as
    // auto-repeat or not), then a final release 40 later and a 200 gap before the next hold.
    // Unmarked pairs share one time stamp, which is then the only sign of a repeat.
    auto held = [&](Qt::Key k, int repeats, bool marked) {
        QWindow* w = f.window->windowHandle();
        auto send = [&](QEvent::Type t, bool repeat) {
            QKeyEvent e(t, k, Qt::NoModifier, 42, 0, 0, QString(), repeat);
            e.setTimestamp(reloj);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < repeats; ++i) {
            reloj += 33;
            send(QEvent::KeyRelease, marked);
            send(QEvent::KeyPress, marked);
        }
        reloj += 40;
        send(QEvent::KeyRelease, false);
        reloj += 200;
    };
    // Both kinds of repeat must give the same results; the clock keeps running across the two
    // passes.
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "release and press at one time");
        f.clicked.clear();
        f.window->keys = 0;
        // Five repeats still run ventas only once and let nothing through.
        held(Qt::Key_F8, 5, marked);
        EXPECT_EQ(f.clicked, std::vector<QString>{"ventas"});
        EXPECT_EQ(f.window->keys, 0);
        // The gap after the first hold ended it, so this hold is a new press and runs the item
        // again.
        held(Qt::Key_F8, 5, marked);
        EXPECT_EQ(f.clicked, (std::vector<QString>{"ventas", "ventas"}));
        // F3 belongs to a disabled item: the first press and its two repeats all reach the window,
        // giving 1 + 2 = 3.
        held(Qt::Key_F3, 2, marked);
        EXPECT_EQ(f.window->keys, 3);
    }

    // Disabling an item through its key stops its accelerator.
    f.clicked.clear();
    // setItemEnabled also accepts the item's key in place of its index.
    f.menus->setItemEnabled("ventas", false);
    f.press(Qt::Key_F8);
    EXPECT_TRUE(f.clicked.empty());
}

TEST(MenuKeys, OnlyTheKeyOwnerWindowsEngineAnswers)
{
    KeyFixture f;
    f.menus->AddItem(1, "&Ventas", "F8", {}, "ventas");
    f.activeOverride = 0x999;   // a dialog is active
    f.press(Qt::Key_F8);
    EXPECT_TRUE(f.clicked.empty());
    f.activeOverride = 0;

    // An engine with no key-owner window answers no key.
    f.menus->sethWndKeyOwner(0);
    f.press(Qt::Key_F8);
    EXPECT_TRUE(f.clicked.empty());
    f.menus->sethWndKeyOwner(f.hwnd);

    // Without consuming, the item still runs and the key also goes on to the window.
    f.menus->setConsumeKeys(false);
    const int before = f.window->keys;
    f.press(Qt::Key_F8);
    EXPECT_EQ(f.clicked, std::vector<QString>{"ventas"});
    EXPECT_EQ(f.window->keys, before + 1) << "not consumed: the window still gets the key";
}

// Engines share one hook: it is installed while at least one engine exists and removed with the
// last one.
TEST(MenuKeys, TheHookLivesWhileAnyEngineDoes)
{
    {
        KeyFixture f;
        EXPECT_TRUE(modSubClass::HookInstalled());
        // The second engine is counted as soon as it is constructed, before it has any menus.
        auto second = std::make_unique<cMenus>();
        EXPECT_EQ(modSubClass::EngineCount(), 2);
        // Releasing the fixture's engine early leaves the hook in place for the second one.
        cMenus::Release(f.menus);
        EXPECT_TRUE(modSubClass::HookInstalled());
        EXPECT_EQ(modSubClass::EngineCount(), 1);
        cMenus::Release(second);
    }
    // Both engines are gone, so the hook has been removed.
    EXPECT_FALSE(modSubClass::HookInstalled());
    KeyFixture again;
    again.menus->AddItem(1, "&Ventas", "F8", {}, "ventas");
    // A new fixture installs the hook again, and the press below runs through it.
    EXPECT_TRUE(modSubClass::HookInstalled());
    again.press(Qt::Key_F8);
    EXPECT_EQ(again.clicked, std::vector<QString>{"ventas"});
}

TEST(ShortcutsFile, SavesTheGoldenBytesAndLoadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("atajos.dat");
    {
        // The writing engine lives only in this block, so the file is read back after that engine
        // is gone.
        EngineFixture f(1, false);
        f.menus->AddItem(0, "&Exportar", "Ctrl+F6", {}, "exportar");
        f.menus->AddItem(0, "Otro");
        ASSERT_TRUE(f.menus->SaveShortcuts(path));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected("\0[Tarno-Menus-Shortcuts]\0[V-1-0-0]\0K\0exportar\0Ctrl+F6\0I\0" "2\0\0", 59);
    EXPECT_EQ(file.readAll(), expected);
    file.close();

    EngineFixture g(1, false);
    // This key differs only in case from the saved one and still receives its record.
    g.menus->AddItem(0, "&Exportar", {}, {}, "EXPORTAR");
    g.menus->AddItem(0, "Otro", "F2");
    ASSERT_TRUE(g.menus->LoadShortcuts(path));
    EXPECT_EQ(g.menus->ItemKeyAccel(1), "Ctrl+F6");
    EXPECT_EQ(g.menus->ItemKeyAccel(2), "");
    EXPECT_EQ(g.menus->IndexForKeyAccel("Ctrl+F6"), 1) << "a loaded shortcut is registered";
    EXPECT_EQ(g.menus->IndexForKeyAccel("F2"), 0);
}

TEST(ShortcutsFile, LoadingRecognisesOnlyItsOwnFilesAndSkipsUnknownItems)
{
    QTemporaryDir dir;
    // Writes the bytes to a fresh file in the temporary folder and returns that file's path.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return dir.filePath(name);
    };
    EngineFixture f;
    const int item = f.menus->AddItem(1, "Uno", {}, {}, "uno");
    const QByteArray head("\0[Tarno-Menus-Shortcuts]\0[V-1-0-0]\0", 35);
    // A missing file, an empty file and a header that differs only in case are all rejected.
    EXPECT_FALSE(f.menus->LoadShortcuts(dir.filePath("no-existe")));
    EXPECT_FALSE(f.menus->LoadShortcuts(write("vacio", QByteArray())));
    EXPECT_FALSE(f.menus->LoadShortcuts(write("otro", QByteArray("\0[tarno-menus-shortcuts]\0[V-1-0-0]\0", 35))));
    // A header with no records is accepted.
    EXPECT_TRUE(f.menus->LoadShortcuts(write("solo", head)));

    // Records in order: a key no item has, an index no item has, a menu-bar item's key, the item's
    // own key, and a non-numeric index. The literal is split after I\0 for the same octal reason
    // as above.
    const QByteArray records = head + QByteArray("K\0nadie\0F1\0I\0" "99\0F2\0K\0mnuVerXP\0F3\0K\0uno\0F4\0I\0x\0F5\0", 49);
    EXPECT_TRUE(f.menus->LoadShortcuts(write("mixto", records)));
    // The item keeps F4 from its own key record; the records after it leave it unchanged.
    EXPECT_EQ(f.menus->ItemKeyAccel(item), "F4");
    EXPECT_EQ(f.menus->ItemKeyAccel("mnuVerXP"), "") << "a menu-bar item takes no accelerator";
    // The record for an unknown key registers nothing.
    EXPECT_EQ(f.menus->IndexForKeyAccel("F1"), 0);
}

TEST(ShortcutsFile, AFailedSaveKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    EngineFixture f(1, false);
    f.menus->AddItem(0, "Uno", "F1", {}, "uno");
    // A path under folders that do not exist throws instead of returning false.
    EXPECT_THROW(f.menus->SaveShortcuts(dir.filePath("no/existe/atajos.dat")), RuntimeError);
    // A folder where the file should go cannot be replaced; it stays as it was.
    ASSERT_TRUE(QDir(dir.path()).mkdir("atajos"));
    EXPECT_THROW(f.menus->SaveShortcuts(dir.filePath("atajos")), RuntimeError);
    // QFileInfo confirms the folder that blocked the save is still a folder.
    EXPECT_TRUE(QFileInfo(dir.filePath("atajos")).isDir());
    // Saving over an earlier file replaces it whole.
    const QString path = dir.filePath("atajos.dat");
    ASSERT_TRUE(f.menus->SaveShortcuts(path));
    f.menus->setItemKeyAccel(1, "F7");
    // The second save must replace the first file whole.
    ASSERT_TRUE(f.menus->SaveShortcuts(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("F7"));
    EXPECT_FALSE(bytes.contains("F1"));
    // QDir::Files leaves out the atajos folder, so only the saved file should remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"atajos.dat"}) << "no temporary file is left";
}
