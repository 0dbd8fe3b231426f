#include "platform/system/Errores.h"

namespace {

struct Entrada {
    int numero;
    const char* texto;
};

constexpr Entrada kErrores[] = {
    {ErrNum::InvalidCall, "Llamada a procedimiento o argumento no válido"},
    {ErrNum::Overflow, "Desbordamiento"},
    {ErrNum::SubscriptOutOfRange, "Subíndice fuera del intervalo"},
    {ErrNum::TypeMismatch, "No coinciden los tipos"},
    {ErrNum::FileNotFound, "No se ha encontrado el archivo"},
    {ErrNum::FileAccess, "Error de acceso a la ruta o al archivo"},
    {ErrNum::PathNotFound, "No se ha encontrado la ruta de acceso"},
    {ErrNum::InvalidPropertyValue, "El valor de la propiedad no es válido"},
    {ErrNum::InvalidPicture, "Imagen no válida"},
    {ErrNum::PrinterError, "Error de impresora"},
    {ErrNum::DialogCancelled, "Se ha cancelado el cuadro de diálogo"},
    {ErrNum::IndexOutOfBounds, "Índice fuera de los límites"},
    {ErrNum::ElementNotFound, "No se encontró el elemento"},
};

}  // namespace

QString TextoError(int numero)
{
    for (const Entrada& e : kErrores)
        if (e.numero == numero)
            return QString::fromUtf8(e.texto);
    return QStringLiteral("Error %1").arg(numero);
}

RuntimeError Error(int numero, const QString& detalle)
{
    const QString texto = TextoError(numero);
    return RuntimeError(numero, detalle.isEmpty() ? texto : texto + QStringLiteral(": ") + detalle);
}
