/*
 * Makes and checks stored password forms. FormaGuardada derives a PBKDF2-SHA256 key from the UTF-8
 * password and a fresh 16-byte salt, and writes kind, iterations, salt and hash joined by "$".
 * Verificar splits such a form, checks its kind, iteration bounds and decoded lengths, then
 * derives again with the stored salt and count and compares without an early exit. The one piece
 * of shared state is the test iteration count, which only FormaGuardada reads.
 */
#include "core/ClaveUsuario.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace ClaveUsuario {

namespace {

// Verificar requires this exact text as the first field.
const QLatin1String kTipo("pbkdf2-sha256");
constexpr int kLargoSal = 16;
constexpr int kLargoHash = 32;
// Bounds on what a stored form may ask for, so a damaged or planted form
// cannot make a check take forever.
constexpr int kIteracionesMin = 1000;
// Verificar refuses any count outside 1000 to 10,000,000.
constexpr int kIteracionesMax = 10'000'000;

// Zero or a negative value means kIteraciones.
int g_iteracionesDePrueba = 0;

QByteArray derivar(const QString& clave, const QByteArray& sal, int iteraciones)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, clave.toUtf8(), sal, iteraciones,
                                              kLargoHash);
}

QByteArray salNueva()
{
    // Each of the 16 bytes comes from bounded(256), so it is 0 to 255.
    QByteArray sal(kLargoSal, Qt::Uninitialized);
    // The system's generator draws on the operating system's secure source.
    QRandomGenerator* g = QRandomGenerator::system();
    for (int i = 0; i < kLargoSal; ++i)
        sal[i] = char(g->bounded(256));
    return sal;
}

// Compares without stopping at the first difference.
bool iguales(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Every byte is XORed and ORed in, so the time taken does not depend on where the first
    // difference is.
    unsigned char d = 0;
    for (int i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

}  // namespace

void setIteracionesDePrueba(int iteraciones)
{
    g_iteracionesDePrueba = iteraciones;
}

QString FormaGuardada(const QString& clave)
{
    // A test count below the minimum is raised to it, so 10 becomes 1000 and the form still passes
    // Verificar's bounds.
    const int iteraciones = g_iteracionesDePrueba > 0 ? std::max(g_iteracionesDePrueba, kIteracionesMin) : kIteraciones;
    const QByteArray sal = salNueva();
    const QByteArray hash = derivar(clave, sal, iteraciones);
    // The base64 alphabet has no "$", so a well-formed form always splits into exactly four
    // fields.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kTipo)
        .arg(iteraciones)
        .arg(QString::fromLatin1(sal.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool Verificar(const QString& clave, const QString& formaGuardada)
{
    const QStringList partes = formaGuardada.split(QLatin1Char('$'));
    // Text kept in the clear, such as "abc", splits into one field; a trailing "$extra" gives
    // five.
    if (partes.size() != 4 || partes[0] != kTipo)
        return false;
    bool ok = false;
    const int iteraciones = partes[1].toInt(&ok);
    if (!ok || iteraciones < kIteracionesMin || iteraciones > kIteracionesMax)
        return false;
    // AbortOnBase64DecodingErrors makes the result test false on an invalid character.
    const auto sal = QByteArray::fromBase64Encoding(partes[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(partes[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // A truncated hash fails either here, by length, or in the decoding above.
    if (!sal || !hash || sal.decoded.size() != kLargoSal || hash.decoded.size() != kLargoHash)
        return false;
    return iguales(derivar(clave, sal.decoded, iteraciones), hash.decoded);
}

}  // namespace ClaveUsuario
