#pragma once
// The stored form of a user's password: a salted, slow hash, never the
// password itself. PBKDF2 with HMAC-SHA256, a new random 16-byte salt for
// every password, written so that the form says how it was made:
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
//
// A form made with other iterations still verifies, so the count can grow
// without invalidating stored users.
#include <QString>

namespace ClaveUsuario {

// Iterations for new passwords.
constexpr int kIteraciones = 210000;

// Test seam: the iterations of the forms made from now on (0: kIteraciones).
// A form takes a good second to make under the sanitizers, many on a loaded
// machine; tests that store users but do not test the hash itself use few
// (at least the fewest a form may say, which still verifies).
void setIteracionesDePrueba(int iteraciones);

// The stored form of clave, with a fresh random salt.
QString FormaGuardada(const QString& clave);

// True when clave is the password the stored form was made from. A form that
// cannot be read (damaged, another kind) never verifies.
bool Verificar(const QString& clave, const QString& formaGuardada);

}  // namespace ClaveUsuario
