#pragma once
// The calculator's arithmetic, without its window: a four-function chain
// calculator working on the text of its display, from left to right with no
// precedence (2 + 3 x 4 = gives 20).
//
//   Calculadora c(",");
//   c.Digito(2); c.Operador(Calculadora::Suma); c.Digito(3); c.Igual();   // c.display == "5"
//
// The decimal separator is the one given (the data store's Reg_Decimal,
// which the window passes in and takes back: a separator that is neither ","
// nor "." becomes "," at the first decimal key).
#include <QString>

class Calculadora {
public:
    enum : int { Ninguno = 0, Suma = 1, Resta = 2, Producto = 3, Division = 4 };

    explicit Calculadora(const QString& separador = QStringLiteral(",")) : separador(separador) {}

    double Acumulado = 0;
    int Operador_ = Ninguno;   // the pending operator
    bool NuevoNumero = false;
    QString display;
    QString separador;

    void Digito(int d);
    void Operador(int k);
    void Igual();
    // False when the key was refused (a beep): the display holds the separator already.
    bool Decimal();
    void MasMenos();
    void BorrarEntrada();
    void Borrar();
    void BorrarDigito();

    // The general number format: at most 15 significant digits, trailing
    // zeros dropped, the given separator, no grouping, exponent form where
    // needed ("1,5E+20"). False for a value beyond the range of a double.
    static bool FormatoGeneral(double v, const QString& separador, QString& texto);
};
