#pragma once
// What every benchmark program does first, and the small pieces the
// benchmarks share.
//
//   int main(int argc, char** argv) {
//       bench::Programa programa(argc, argv);
//       if (!programa.argumentosValidos())
//           return 1;
//       ...
//       const double apertura = bench::ms([] { frmBases::instance(); });
//   }
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace bench {

// The offscreen platform unless another is asked for, the application, and
// Google Benchmark's own arguments taken out.
class Programa {
public:
    // propias: the program's own options ("--ventas"), given as
    // "--ventas=N"; Google Benchmark is not shown them.
    Programa(int& argc, char** argv, std::initializer_list<const char*> propias = {})
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(argc, argv);
        m_argumentos = m_app->arguments().mid(1);
        int quedan = 1;
        for (int i = 1; i < argc; ++i) {
            bool propia = false;
            for (const char* p : propias)
                propia = propia || (std::strncmp(argv[i], p, std::strlen(p)) == 0 && argv[i][std::strlen(p)] == '=');
            if (!propia)
                argv[quedan++] = argv[i];
        }
        argc = quedan;
        benchmark::Initialize(&argc, argv);
        m_validos = !benchmark::ReportUnrecognizedArguments(argc, argv);
    }
    // False when an argument was not understood (already reported).
    bool argumentosValidos() const { return m_validos; }
    // The arguments as given, Google Benchmark's included: what a rerun in a
    // fresh process (prepareCopyAndRerun) is given.
    const QStringList& argumentos() const { return m_argumentos; }

private:
    std::unique_ptr<QApplication> m_app;
    QStringList m_argumentos;
    bool m_validos = false;
};

// A message box in a benchmark means something went wrong: it is printed
// and answered, so the run goes on instead of waiting for a click.
struct AvisarMensajes : MsgBoxResponder {
    int respond(const QString& text, int flags) override
    {
        std::fprintf(stderr, "Message: %s\n", qPrintable(text));
        return MsgBoxCloseAnswer(flags);
    }
};

// Milliseconds that f takes.
template <class F>
double ms(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The value of a program's own option "--nombre=valor"; siNo when not given.
inline QString argumento(const QStringList& args, const QString& nombre, const QString& siNo)
{
    for (const QString& a : args)
        if (a.startsWith(nombre + QLatin1Char('=')))
            return a.mid(nombre.size() + 1);
    return siNo;
}

// The median of the rounds' values; 0 when there is none.
inline double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The system's load averages (1, 5 and 15 minutes), as /proc/loadavg gives them.
inline QByteArray cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

}  // namespace bench
