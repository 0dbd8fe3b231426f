#include "menus/cSuperClass.h"

#include "platform/system/RuntimeError.h"
#include "platform/win32/Window.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <functional>

using namespace win32;

namespace {
struct Owner : ISuperClass {
    std::vector<QString> calls;
    std::function<void(LRESULT&, LRESULT&, UINT)> before;
    std::function<void(LRESULT&, UINT)> after;
    void Before(LRESULT& h, LRESULT& r, HWND, UINT m, WPARAM, LPARAM) override
    {
        calls.push_back(QStringLiteral("before %1").arg(m));
        if (before)
            before(h, r, m);
    }
    void After(LRESULT& r, HWND, UINT m, WPARAM, LPARAM) override
    {
        calls.push_back(QStringLiteral("after %1 %2").arg(m).arg(r));
        if (after)
            after(r, m);
    }
};

class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hwnd = GetHwnd(&window);
        SetWindowProc(hwnd, [this](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
            calls.push_back(QStringLiteral("window %1").arg(m));
            if (duringWindowProc)
                duringWindowProc();
            return 42;
        });
    }
    QWidget window;
    HWND hwnd = 0;
    std::vector<QString> calls;     // the window's own procedure
    std::function<void()> duringWindowProc;
    Owner owner;
};
} // namespace

TEST_F(SubclassTest, BeforeAnswersOnlyWhenHandled)
{
    cSuperClass sc;
    sc.AddMsg(WM_COMMAND, true);
    sc.SubClass(hwnd, &owner);

    owner.before = [](LRESULT& /*h*/, LRESULT& r, UINT) { r = 7; };   // result set, not handled
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 0, 0), 42);
    EXPECT_EQ(calls.size(), 1u);

    owner.before = [](LRESULT& h, LRESULT& r, UINT) { h = 1; r = 7; };
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 0, 0), 7);
    EXPECT_EQ(calls.size(), 1u) << "a handled message never reaches the window";
    for (const QString& c : owner.calls)
        EXPECT_FALSE(c.startsWith("after"));
}

TEST_F(SubclassTest, AfterSeesAndChangesTheResultAndOtherMessagesPassUntouched)
{
    cSuperClass sc;
    sc.AddMsg(WM_MENUSELECT, false);
    sc.SubClass(hwnd, &owner);
    owner.after = [](LRESULT& r, UINT) { r += 1; };
    EXPECT_EQ(SendMessage(hwnd, WM_MENUSELECT, 0, 0), 43);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0], "after 287 42");

    owner.calls.clear();
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 0, 0), 42);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(SubclassTest, TheFirstEntryForAMessageDecides)
{
    cSuperClass sc;
    sc.AddMsg(WM_COMMAND, false);
    sc.AddMsg(WM_COMMAND, true);
    sc.SubClass(hwnd, &owner);
    SendMessage(hwnd, WM_COMMAND, 0, 0);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_TRUE(owner.calls[0].startsWith("after"));
}

TEST_F(SubclassTest, CodeLayoutOfTheMenuEnginesSixMessages)
{
    cSuperClass sc;
    for (UINT m : {WM_MEASUREITEM, WM_DRAWITEM, WM_ERASEBKGND, WM_MENUSELECT, WM_COMMAND, WM_MENUCHAR})
        sc.AddMsg(m, true);
    EXPECT_EQ(sc.codeLength(), 127 + 66);
    sc.SubClass(hwnd, &owner);
    EXPECT_EQ(sc.codeLength(), 202);
    const auto& code = sc.codeBuffer();
    EXPECT_EQ(code[0], 0x55);
    // First entry: compare with 0x2C (least significant byte first), then a jump to the Before path.
    EXPECT_EQ(code[127], 0x3D);
    EXPECT_EQ(code[128], 0x2C);
    EXPECT_EQ(code[129], 0x00);
    EXPECT_EQ(code[132], 0x0F);
    EXPECT_EQ(code[133], 0x84);
    const qint32 disp = qint32(code[134] | (code[135] << 8) | (code[136] << 16) | (quint32(code[137]) << 24));
    EXPECT_EQ(134 + 4 + disp, 8) << "the jump lands on the Before path";
    EXPECT_EQ(cSuperClass::LongToHex8(-1), "FFFFFFFF");
    EXPECT_EQ(cSuperClass::LongToHex8(0x2C), "0000002C");
}

TEST_F(SubclassTest, ThirtyFourMessagesFitAndTheThirtyFifthFailsWithoutTouchingTheWindow)
{
    {
        cSuperClass sc;
        for (int i = 0; i < 34; ++i)
            sc.AddMsg(UINT(0x400 + i), true);
        EXPECT_NO_THROW(sc.SubClass(hwnd, &owner));
        EXPECT_TRUE(sc.isSubclassed());
    }
    cSuperClass sc;
    for (int i = 0; i < 35; ++i)
        sc.AddMsg(UINT(0x400 + i), true);
    try {
        sc.SubClass(hwnd, &owner);
        FAIL() << "expected error 9";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    EXPECT_FALSE(sc.isSubclassed());
    owner.calls.clear();
    EXPECT_EQ(SendMessage(hwnd, 0x400, 0, 0), 42);
    EXPECT_TRUE(owner.calls.empty());

    cSuperClass full;
    for (int i = 0; i < 35; ++i)
        full.AddMsg(UINT(0x400 + i), true);
    EXPECT_THROW(full.AddMsg(0x500, true), RuntimeError);
}

TEST_F(SubclassTest, AfterUnsubclassTheOwnerIsNeverCalledAgain)
{
    cSuperClass sc;
    sc.AddMsg(WM_COMMAND, false);
    sc.SubClass(hwnd, &owner);
    // The window's procedure unsubclasses while the After path is waiting for it.
    duringWindowProc = [&] { sc.UnSubclass(); };
    EXPECT_EQ(SendMessage(hwnd, WM_COMMAND, 0, 0), 42);
    EXPECT_TRUE(owner.calls.empty());
    duringWindowProc = nullptr;
    SendMessage(hwnd, WM_COMMAND, 0, 0);
    EXPECT_TRUE(owner.calls.empty());
    sc.UnSubclass();   // not subclassed: nothing happens

    // The object may subclass again; releasing it restores the window.
    {
        cSuperClass again;
        again.AddMsg(WM_COMMAND, true);
        again.SubClass(hwnd, &owner);
        SendMessage(hwnd, WM_COMMAND, 0, 0);
        EXPECT_EQ(owner.calls.size(), 1u);
    }
    SendMessage(hwnd, WM_COMMAND, 0, 0);
    EXPECT_EQ(owner.calls.size(), 1u);
}

TEST_F(SubclassTest, AllMessagesModeSendsEveryMessageToAfterOnly)
{
    cSuperClass sc;
    sc.SubClass(hwnd, &owner, true);
    SendMessage(hwnd, WM_COMMAND, 0, 0);
    SendMessage(hwnd, 0x1234, 0, 0);
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0], "after 273 42");
    EXPECT_EQ(owner.calls[1], "after 4660 42");
    EXPECT_EQ(calls.size(), 2u);
}
