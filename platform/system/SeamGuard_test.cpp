// A seam set by a guard is given back however the scope ends.
#include "platform/system/SeamGuard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/system/Avisos.h"
#include "platform/system/Clock.h"
#include "platform/system/Settings.h"

namespace {

// A seam that belongs to this test: a global std::function and its setter, so an empty value can
// be checked after the guard ends.
std::function<void()> g_gancho;
void setGancho(std::function<void()> g) { g_gancho = std::move(g); }

QStringList g_avisos;
void anotar(const QString& texto, TipoAviso) { g_avisos << texto; }

}  // namespace

TEST(SeamGuard, TheSeamComesBackWhenTheScopeEndsEvenByAnException)
{
    const QDateTime fijo(QDate(2026, 12, 14), QTime(9, 5));
    try {
        SeamGuard reloj(Clock::setFixed, fijo);
        EXPECT_EQ(Clock::now(), fijo);
        setGancho([] {});
        // This guard has no antes, so when it ends it resets the seam to an empty function, not to
        // the lambda set just before.
        SeamGuard gancho(setGancho, [] { throw 1; });
        // Throws 1, and both guards unwind in reverse order of construction: the hook first, then
        // the clock.
        g_gancho();
    } catch (int) {
    }
    EXPECT_NE(Clock::now(), fijo);
    EXPECT_FALSE(g_gancho) << "without antes the seam is emptied";

    {
        SeamGuard reloj(Clock::setFixed, fijo);
        reloj.restore();
        EXPECT_NE(Clock::now(), fijo) << "given back before the scope ends";
        // Set again by hand after restore; the destructor must not clear it a second time.
        Clock::setFixed(fijo);
    }
    EXPECT_EQ(Clock::now(), fijo) << "and not a second time when it ends";
    // Clears the clock by hand, since the guard no longer owns it.
    Clock::setFixed(std::nullopt);

    QTemporaryDir carpeta;
    {
        SeamGuard ajustes(Settings::setFileOverride, carpeta.filePath("corvo.ini"));
        SaveSetting("Prueba", "1");
        EXPECT_EQ(GetSetting("Prueba"), "1");
    }
    {
        SeamGuard ajustes(Settings::setFileOverride, carpeta.filePath("corvo.ini"));
        // The second guard opens the same INI path and finds the value the first one wrote, so
        // SaveSetting reached the file.
        EXPECT_EQ(GetSetting("Prueba"), "1") << "the same file again";
    }
}

TEST(SeamGuard, TheSeamInUseComesBackWhenGiven)
{
    // Reads the receiver installed by the test main by swapping in nullptr and putting the old one
    // straight back.
    const ReceptorAvisos delMain = setReceptorAvisos(nullptr);
    setReceptorAvisos(delMain);
    g_avisos.clear();
    {
        SeamGuard receptor(setReceptorAvisos, anotar, delMain);
        Avisar("uno", TipoAviso::Informacion);
    }
    EXPECT_EQ(g_avisos, QStringList{"uno"});
    EXPECT_EQ(setReceptorAvisos(delMain), delMain) << "the test main's receiver is back";

    std::function<int()> variable = [] { return 1; };
    {
        VariableGuard cambio(variable, [] { return 2; });
        EXPECT_EQ(variable(), 2);
    }
    EXPECT_EQ(variable(), 1);
}
