/*
 * Tests the amount helpers: writing a text or number as an amount with two decimals and an
 * optional currency symbol, the readers that turn amount texts back into numbers (each with its
 * own rule), the cent writer EscritorImporte, and the range limit that all of them share. Each
 * case runs under both "," and "." as decimal mark. The mark and symbol come from an explicit
 * NumberRegion, from a SeamGuard over Regional's override, or from the form values that a TestData
 * instance sets up. Each table row carries its input and the expected results, and every failure
 * is tagged with the input text.
 */
#include "data/Importe.h"

#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// These give the explicit-region overloads their decimal mark and symbol, "," or "." each with
// "$", so those calls read nothing from the form.
const NumberRegion kComma{",", "$"};
const NumberRegion kPoint{".", "$"};

// One input text, whether the symbol is wanted, and the expected result under each mark.
struct Caso {
    const char* texto;
    bool conMoneda;
    const char* coma;   // Reg_Decimal ",", Reg_Moneda "$"
    const char* punto;  // Reg_Decimal ".", Reg_Moneda "$"
};

TEST(Importe, FormatearImporteUnderBothSeparators)
{
    // The rows show rounding to two places half away from zero ("2,675" gives 2,68, "1,005" gives
    // 1,01, "0,125" gives 0,13). Input is accepted with either mark. Unreadable text ("abc",
    // "1,2,3", "-") gives zero. Negative zero loses its sign, while "-0,01" keeps it.
    const Caso casos[] = {
        {"12.5", true, "$ 12,50", "$ 12.50"},
        {"12,5", true, "$ 12,50", "$ 12.50"},
        {"1234,567", true, "$ 1234,57", "$ 1234.57"},
        {"0", true, "$ 0,00", "$ 0.00"},
        {"-3,2", true, "$ -3,20", "$ -3.20"},
        {"7", false, "7,00", "7.00"},
        {"2,675", true, "$ 2,68", "$ 2.68"},
        {"1,005", false, "1,01", "1.01"},
        {"0,125", false, "0,13", "0.13"},
        {"-150", true, "$ -150,00", "$ -150.00"},
        {"", true, "$ 0,00", "$ 0.00"},        // no number: zero
        {"abc", false, "0,00", "0.00"},
        // plain amounts (written without reading them as a number) and texts
        // next to them, which take the general reading
        {"007,5", true, "$ 7,50", "$ 7.50"},
        {"-0", true, "$ 0,00", "$ 0.00"},
        {"-0,00", false, "0,00", "0.00"},
        {"-0,01", false, "-0,01", "-0.01"},
        {"123456789012,34", true, "$ 123456789012,34", "$ 123456789012.34"},
        {"-999999999999.99", false, "-999999999999,99", "-999999999999.99"},
        {"1234567890123", false, "1234567890123,00", "1234567890123.00"},
        {"5.", false, "5,00", "5.00"},
        {".5", false, "0,50", "0.50"},
        {"1,2,3", false, "0,00", "0.00"},
        {"-", false, "0,00", "0.00"},
        {"+5", false, "5,00", "5.00"},
        {" 5", false, "5,00", "5.00"},
        {"5 ", false, "5,00", "5.00"},
    };
    // The same input is run twice, with the separator argument and the region changed together, so
    // the two results differ only in the decimal mark.
    for (const Caso& c : casos) {
        EXPECT_EQ(FormatearImporte(c.texto, c.conMoneda, ",", "$", kComma), QString::fromUtf8(c.coma)) << c.texto;
        EXPECT_EQ(FormatearImporte(c.texto, c.conMoneda, ".", "$", kPoint), QString::fromUtf8(c.punto)) << c.texto;
    }
}

TEST(Importe, ReadersDropTheSymbolAndTheBlank)
{
    // LeerImporte undoes FormatearImporte by dropping the symbol and the blank after it. With an
    // empty symbol the formatted text still starts with that blank.
    const struct {
        const char* moneda;
        const char* texto;
        const char* importe;
        double valor;
    } casos[] = {
        {"$", "12,5", "$ 12,50", 12.5},
        {"", "12,5", " 12,50", 12.5},           // empty symbol: a leading blank
        {"USD", "-3", "USD -3,00", -3},         // three letters, a blank, the number
        {"$", "1234,567", "$ 1234,57", 1234.57},
    };
    for (const auto& c : casos) {
        const QString importe = FormatearImporte(c.texto, true, ",", c.moneda, kComma);
        EXPECT_EQ(importe, QString::fromUtf8(c.importe));
        EXPECT_DOUBLE_EQ(LeerImporte(importe, c.moneda, kComma), c.valor) << c.importe;
    }
    // A text that holds only the symbol must throw, and the test checks that its error number is
    // 13.
    try {
        LeerImporte("$", "$", kComma);
        ADD_FAILURE() << "an amount without number was read";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 13);
    }
}

TEST(Importe, StoredPriceTextOfAnAmountText)
{
    // TextoPrecioGuardado drops the symbol and its blank, the trailing zeros of the decimals, and
    // a mark left with nothing after it. It keeps the mark as written: "$ 100,10" gives "100,1",
    // "$ 10,00" gives "10" and "$ 12.50" gives "12.5".
    struct Case { const char* importe; const char* moneda; const char* guardado; };
    const Case cases[] = {
        {"$ 10,00", "$", "10"},       {"$ 0,00", "$", "0"},       {"$ 7,05", "$", "7,05"},
        {"$ 100,10", "$", "100,1"},   {"$ 12,50", "$", "12,5"},   {"$ 12.50", "$", "12.5"},
        {"$ 50,50", "$", "50,5"},     {"EUR 3,20", "EUR", "3,2"}, {" 4,00", "", "4"},
        {"$ 100,00", "$", "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextoPrecioGuardado(c.importe, c.moneda), QString(c.guardado)) << c.importe;
}

TEST(Importe, EachReaderKeepsItsOwnRule)
{
    // For the rest of the test the regional override is "," and "$"; the guard restores it on
    // scope exit.
    SeamGuard regional(Regional::setOverride, RegionalValues{",", "$"});
    struct Caso {
        const char* importe;
        const char* moneda;
        double oCero;   // LeerImporteOCero: regional, 0 when no number
        double val;     // ValImporte: "," made ".", leading number
    };
    // LeerImporteOCero reads under the regional rule and gives 0 for "." or for trailing text.
    // ValImporte changes "," to "." and reads the leading number, so "$ 3,5 x" gives 3.5 there and
    // 0 in the regional reader.
    const Caso casos[] = {
        {"$ 201,20", "$", 201.2, 201.2},
        {"$ -3,20", "$", -3.2, -3.2},
        {" 7,50", "", 7.5, 7.5},           // empty symbol: a leading blank
        {"EUR 12,00", "EUR", 12.0, 12.0},
        {"", "$", 0, 0},
        {"$ abc", "$", 0, 0},
        {"$ 12.50", "$", 0, 12.5},         // "." is no decimal point in the regional reading
        {"$ 3,5 x", "$", 0, 3.5},          // the leading number reads what it can
    };
    for (const Caso& c : casos) {
        EXPECT_DOUBLE_EQ(LeerImporteOCero(c.importe, c.moneda), c.oCero) << c.importe;
        EXPECT_DOUBLE_EQ(ValImporte(c.importe, c.moneda), c.val) << c.importe;
    }
    // LeerImporteRegionalizado takes the mark as an argument, yet reads "12.50" under "," and
    // "12,50" under "." both as 12.5. A text without a number throws.
    EXPECT_DOUBLE_EQ(LeerImporteRegionalizado("$ 12.50", "$", ","), 12.5);
    EXPECT_DOUBLE_EQ(LeerImporteRegionalizado("$ 12,50", "$", "."), 12.5);
    EXPECT_THROW(LeerImporteRegionalizado("$ x", "$", ","), RuntimeError);
    // Half away from zero on both signs: 2.675 gives 2.68 and -1.005 gives -1.01.
    EXPECT_DOUBLE_EQ(RedondearImporte(2.675), 2.68);
    EXPECT_DOUBLE_EQ(RedondearImporte(-1.005), -1.01);
}

TEST(Importe, ReadsTheDataFormValuesOnEveryCall)
{
    // The overloads without a region take Reg_Decimal and Reg_Moneda from the loaded frmBases
    // instance.
    TestData data;  // Reg_Decimal "," and Reg_Moneda "$"
    EXPECT_EQ(FormatearImporte("12.5"), "$ 12,50");
    EXPECT_EQ(FormatearImporte(1234.567), "$ 1234,57");
    // -0.001 rounds to zero and is shown without a sign.
    EXPECT_EQ(FormatearImporte(-0.001), "$ 0,00");
    EXPECT_DOUBLE_EQ(LeerImporte("$ 243,45"), 243.45);

    // The changed symbol shows up in the very next calls, so the form values are read on each call
    // rather than kept.
    frmBases::instance().Reg_Moneda = "US$";
    EXPECT_EQ(FormatearImporte("3"), "US$ 3,00");
    EXPECT_DOUBLE_EQ(LeerImporte("US$ 3,00"), 3);
}


TEST(Importe, StoredAmountsReadWhateverTheirSymbolAndSeparator)
{
    struct Caso {
        const char* texto;
        double valor;
        bool legible;
    };
    // LeerImporteGuardado accepts any symbol and either mark, a bare number and a trailing blank.
    // It refuses one or three decimals, a thousands mark and trailing text, giving 0 for each of
    // these.
    const Caso casos[] = {
        {"$ 150,00", 150, true},   {"$ -150,00", -150, true}, {"US$ 12.50", 12.5, true},
        {"\u20ac 0,05", 0.05, true}, {"150", 150, true},        {"$ 1234,57 ", 1234.57, true},
        {"", 0, false},            {"$ ", 0, false},          {"$ 12,5", 0, false},
        {"$ 1,234", 0, false},     {"$ 1.234,56", 0, false},  {"$ 12,50x", 0, false},
        {"abc", 0, false},         {"$ -", 0, false},
    };
    for (const Caso& c : casos) {
        // ok starts as the opposite of the expected value, so a reader that never sets ok fails
        // the check.
        bool ok = !c.legible;
        EXPECT_DOUBLE_EQ(LeerImporteGuardado(QString::fromUtf8(c.texto), &ok), c.valor) << c.texto;
        EXPECT_EQ(ok, c.legible) << c.texto;
    }
}

TEST(Importe, TheCentsWriterWritesWhatFormatearImporteWrites)
{
    TestData data;
    // The default writer includes the symbol; false leaves it out. Each takes cents, e.g. -7 must
    // write what FormatearImporte(-0.07) writes.
    EscritorImporte conMoneda;
    EscritorImporte sinMoneda(false);
    for (long long c : {0LL, 5LL, 99LL, 100LL, 15000LL, -15000LL, -7LL, 123456789LL}) {
        EXPECT_EQ(conMoneda(c), FormatearImporte(double(c) / 100, true)) << c;
        EXPECT_EQ(sinMoneda(c), FormatearImporte(double(c) / 100, false)) << c;
    }
    EXPECT_EQ(CentavosGuardados("$ -150,00"), -15000);
    // "$ 12,5" does not have exactly two decimals, so its stored cents read as 0.
    EXPECT_EQ(CentavosGuardados("$ 12,5"), 0);
}

TEST(Importe, AmountsPastTheRangeAreRefusedByEveryReader)
{
    // Up to 9999999999999,99 either way, leading zeros aside, is read exactly.
    TestData data;
    // The limit is 999999999999999 cents on either side, that is 9999999999999,99. Leading zeros
    // do not count toward it.
    const EscritorImporte escribir;
    const struct {
        const char* guardado;
        long long centavos;
    } dentro[] = {{"$ 9999999999999,99", 999999999999999LL}, {"$ -9999999999999,99", -999999999999999LL},
                  {"$ 000000000000009999999999999,00", 999999999999900LL}};
    for (const auto& c : dentro) {
        EXPECT_EQ(CentavosGuardados(QString::fromUtf8(c.guardado)), c.centavos) << c.guardado;
        // The writer also takes the stored text as bytes, and must write the same as it writes for
        // the cents read from that text.
        EXPECT_EQ(escribir(QByteArrayView(c.guardado)), escribir(c.centavos)) << c.guardado;
        // mid(2) drops "$ ", so FormatearImporte gets the bare number.
        EXPECT_EQ(FormatearImporte(QString::fromUtf8(c.guardado).mid(2)), escribir(c.centavos)) << c.guardado;
    }
    // Past it: error 6 with a message, never another amount (a receipt of 17
    // digits was written as "$ -92233720368547758,08", "1E400" as "$ 0,00").
    const char* pasados[] = {"$ 10000000000000,00", "$ -10000000000000,00", "$ 12345678901234567,00",
                             "$ 99999999999999999999999,99", "$ 1E400", "$ -1e400"};
    // Readers 0 to 2 read stored amounts, reader 3 is FormatearImporte, and readers 4 and 5 are
    // the regional readers.
    const std::function<void(const QString&)> lectores[] = {
        [](const QString& t) { LeerImporteGuardado(t); },
        [](const QString& t) { CentavosGuardados(t); },
        [&](const QString& t) { escribir(QByteArrayView(t.toUtf8())); },
        [](const QString& t) { FormatearImporte(t.mid(2)); },
        [](const QString& t) { LeerImporteOCero(t, QStringLiteral("$")); },
        [](const QString& t) { ValImporte(t, QStringLiteral("$")); },
    };
    for (const char* g : pasados) {
        const QString t = QString::fromUtf8(g);
        // Texts with an exponent go only to readers 3 to 5, and long-digit texts only to readers 0
        // to 3. Every reader tried must throw RuntimeError number 6.
        const bool exponente = t.contains(u'e', Qt::CaseInsensitive);
        for (size_t i = 0; i < std::size(lectores); ++i) {
            // (the stored-amount readers take no exponent: "1E400" is no stored amount)
            if (exponente && i < 3)
                continue;
            if (!exponente && i >= 4)
                continue;  // (their reading of long digits is a double's, exact enough to show)
            try {
                lectores[i](t);
                ADD_FAILURE() << "read: " << g << " by reader " << i;
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), 6) << g << " by reader " << i;
            }
        }
    }
    // a sum that would leave the range is refused too
    const struct {
        // SumarCentavos adds cents and throws once the sum passes the limit on either side,
        // LLONG_MAX + 1 and LLONG_MIN - 1 included. A sum within the limit, such as
        // -999999999999999 plus 999999999999999, is returned as is.
        long long a, b;
        bool cabe;
    } sumas[] = {{999999999999998LL, 1, true},    {999999999999999LL, 1, false},   {-999999999999999LL, -1, false},
                 {-999999999999999LL, 999999999999999LL, true}, {LLONG_MAX, 1, false}, {LLONG_MIN, -1, false}};
    for (const auto& s : sumas) {
        if (s.cabe)
            EXPECT_EQ(SumarCentavos(s.a, s.b), s.a + s.b);
        else
            EXPECT_THROW(SumarCentavos(s.a, s.b), RuntimeError) << s.a << " + " << s.b;
    }
}

TEST(Importe, AStoredAmountIsWrittenAsReadingAndWritingItWould)
{
    // stored texts already in the writer's form are taken as they stand;
    // every other one must come out as the reading and writing of its number
    const char* guardados[] = {"$ 12,50",  "$ -150,00", "$ 0,05",     "$ -0,00",   "$ 0,00",     "$ 00,50",
                               "$ 012,50", "US$ 12.50", "$ 12.50",    "$ 12,5",    "$ 12,500",   "$12,50",
                               "12,50",    "",          "abc",        "$ ",        "$ 12,50 ",   "$ 1,234",
                               "€ 7,25", "$ 1234567890123,45", "$ -5,10"};
    // The test covers every mark and symbol choice, so text already in the writer's form under one
    // setting is rewritten under another.
    for (const char* decimal : {",", "."}) {
        SeamGuard regional(Regional::setOverride, RegionalValues{QString::fromLatin1(decimal), QStringLiteral("$")});
        for (bool conMoneda : {true, false}) {
            const EscritorImporte escribir(conMoneda);
            // also written into strings kept from one amount to the next: one
            // whose last text a list cell still holds, one held by nobody else
            QString retenido, propio;
            for (const char* g : guardados) {
                // The expected text is always the cents that CentavosGuardados reads, passed back
                // through the same writer.
                const QString esperado = escribir(CentavosGuardados(QString::fromUtf8(g)));
                EXPECT_EQ(escribir(QByteArrayView(g)), esperado) << g << " decimal " << decimal << " moneda " << conMoneda;
                // celda shares retenido's buffer as a shallow copy, and textoCelda is a deep copy
                // of it. If celda is unchanged after writing into retenido, the writer did not
                // alter a shared buffer in place.
                const QString celda = retenido;
                const QString textoCelda(celda.constData(), celda.size());
                escribir(QByteArrayView(g), retenido);
                escribir(QByteArrayView(g), propio);
                EXPECT_EQ(retenido, esperado) << g;
                EXPECT_EQ(propio, esperado) << g;
                EXPECT_EQ(celda, textoCelda) << g;
            }
        }
    }
}
}  // namespace
