/*
 * Tests of the stored password form at the full kIteraciones, since setIteracionesDePrueba is
 * never called here.
 */
#include "core/ClaveUsuario.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(ClaveUsuario, TheStoredFormVerifiesOnlyItsPasswordAndNeverHoldsIt)
{
    const QString clave = QStringLiteral("Contraseña segura 1");
    const QString forma = ClaveUsuario::FormaGuardada(clave);

    EXPECT_TRUE(ClaveUsuario::Verificar(clave, forma));
    // A change of case, a missing or extra trailing character, and the empty password all fail
    // against the same form.
    for (const char* otra : {"contraseña segura 1", "Contraseña segura", "Contraseña segura 1 ", ""})
        EXPECT_FALSE(ClaveUsuario::Verificar(QString::fromUtf8(otra), forma)) << otra;

    // Self-describing: kind, iterations, salt and hash; the password is nowhere in it.
    const QStringList partes = forma.split('$');
    ASSERT_EQ(partes.size(), 4);
    EXPECT_EQ(partes[0], "pbkdf2-sha256");
    EXPECT_EQ(partes[1].toInt(), ClaveUsuario::kIteraciones);
    EXPECT_EQ(QByteArray::fromBase64(partes[2].toLatin1()).size(), 16);
    EXPECT_FALSE(forma.contains(clave));
    EXPECT_FALSE(forma.contains("segura"));
    // The UTF-8 base64 of the password must not appear either, so the salt and hash fields cannot
    // just encode it.
    EXPECT_FALSE(forma.contains(QString::fromLatin1(clave.toUtf8().toBase64())));
}

TEST(ClaveUsuario, TwoUsersWithTheSamePasswordGetDifferentStoredForms)
{
    const QString a = ClaveUsuario::FormaGuardada("1234");
    const QString b = ClaveUsuario::FormaGuardada("1234");
    // The salt is drawn fresh on each call, so equal passwords give different forms and each still
    // verifies.
    EXPECT_NE(a, b);
    EXPECT_NE(a.split('$')[2], b.split('$')[2]);   // a salt of its own
    EXPECT_TRUE(ClaveUsuario::Verificar("1234", a));
    EXPECT_TRUE(ClaveUsuario::Verificar("1234", b));
}

TEST(ClaveUsuario, DamagedOrForeignFormsNeverVerify)
{
    const QString buena = ClaveUsuario::FormaGuardada("abc");
    const QStringList p = buena.split('$');
    // Each case fails a different check: field count, kind, the iteration bounds of 1000 to
    // 10,000,000, base64 decoding, or the 32-byte hash length.
    const QString casos[] = {
        "abc",                                                      // a password kept in the clear
        "",
        QStringList{"md5", p[1], p[2], p[3]}.join('$'),              // another kind
        QStringList{p[0], "1", p[2], p[3]}.join('$'),                // too few iterations to trust
        QStringList{p[0], "999999999", p[2], p[3]}.join('$'),        // too many to run
        QStringList{p[0], p[1], "no es base64!", p[3]}.join('$'),
        QStringList{p[0], p[1], p[2], p[3].left(10)}.join('$'),      // cut short
        buena + "$extra",
    };
    for (const QString& c : casos)
        EXPECT_FALSE(ClaveUsuario::Verificar("abc", c)) << c.toStdString();
}

}  // namespace
