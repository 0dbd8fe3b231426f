// The single files the program writes over an earlier one: the designer's
// layout ("Guardar factura" over facturas/a.ovf) and the export of a list
// over an earlier worksheet (.xls) or text file (.txt).
//
//   kill    a child process runs the act and is killed at the n-th file
//           operation (write, sync, rename, unlink, folder sync), for every n;
//   errors  the n-th operation fails with EIO, then with ENOSPC.
// The file must then be the old one or the whole new one, never missing or
// half written; what the user read must match it (no message: written; a
// critical message: not written; "no confirmó": written, not confirmed); no
// English text. For the layout, the current layout named in the data store
// must be the new file only when it was written. A temporary file a cut left
// beside it must be gone once the file is written again (the next write
// removes it).
//
//   corvo_faults --grupo archivos disco <carpeta>
// runs the same acts on a real full disk: <carpeta> is on a small file system
// of its own (a tmpfs), filled so that only a few sizes of free space stay.
#include <cstdio>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/Schema.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "export/Exportar.h"
#include "faults/Faults.h"
#include "invoice_designer/frmFactura.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/RuntimeError.h"

namespace {

struct Acto {
    const char* nombre;
    const char* etiqueta;  // the act in the table
    const char* archivo;   // the file written, in the program folder
};

const Acto kActos[] = {
    {"diseno", "guardado del diseño", "facturas/a.ovf"},
    {"hoja", "exportación .xls", "lista.xls"},
    {"texto", "exportación de texto", "lista.txt"},
};

// ---- in the child ----------------------------------------------------------

void correr(const QString& nombre, const QString& carpeta)
{
    if (nombre == QLatin1String("diseno")) {
        const QString destino = carpeta + QStringLiteral("/facturas/a.ovf");
        CommonDialog::setResponder([destino](const CommonDialog&, bool) { return destino; });
        frmFactura::instance().cmdGuardar_Click();
        frmFactura::unloadInstance();
        CommonDialog::setResponder(nullptr);
        frmBases::unloadInstance();
        return;
    }
    ListView lv;
    for (int i = 0; i < 6; ++i)
        lv.ColumnHeaders().Add(QStringLiteral("c%1").arg(i), 1000);
    lv.BeginUpdate();
    for (int i = 0; i < 3000; ++i) {
        ListItem* it = lv.ListItems().Add(QStringLiteral("C%1").arg(i));
        it->setSubItems(1, QStringLiteral("Cliente número %1, de la calle \"Mayor\"").arg(i));
        for (int j = 2; j < 6; ++j)
            it->setSubItems(j, QStringLiteral("%1").arg(i * j));
    }
    lv.EndUpdate();
    const QString destino = carpeta + (nombre == QLatin1String("hoja") ? QStringLiteral("/lista.xls") : QStringLiteral("/lista.txt"));
    Exportar::Ejecutar({Exportar::Lista::Clientes, &lv}, [&](const QString&, const QString&, int&) { return destino; });
}

// ---- in the parent ---------------------------------------------------------

void prepararMundo(const QString& carpeta)
{
    Schema::createEmptyDatabases(carpeta + QStringLiteral("/Datos"));
    QDir().mkpath(carpeta + QStringLiteral("/facturas"));
    const QPair<const char*, QByteArray> viejos[] = {
        {"facturas/a.ovf", "diseño anterior\r\n"}, {"lista.xls", "hoja anterior"}, {"lista.txt", "texto anterior"}};
    for (const auto& [nombre, bytes] : viejos) {
        QFile f(QDir(carpeta).filePath(QString::fromLatin1(nombre)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
}

QString disenoActual(const QString& carpeta)
{
    const auto filas = TestData::readRows(carpeta + QStringLiteral("/Datos"), QStringLiteral("Factura"));
    return filas.isEmpty() ? QString() : filas.first().value(QStringLiteral("rutafactura"));
}

struct Juicio {
    int restos = 0;  // temporary files a cut left, before the next write
    QStringList por;
};

Juicio juzgar(const Acto& acto, const QString& carpeta, const QByteArray& viejo, const QByteArray& nuevo, const Faults::Salida& s)
{
    Juicio j;
    const QString archivo = QDir(carpeta).filePath(QString::fromLatin1(acto.archivo));
    const QByteArray h = Faults::huella(archivo);
    const bool esNuevo = h == nuevo, esViejo = h == viejo;
    if (h.isEmpty())
        j.por << QStringLiteral("archivo anterior perdido");
    else if (!esNuevo && !esViejo)
        j.por << QStringLiteral("archivo dañado");
    // what the user was told: written (no message), written but not
    // confirmed, written but not made the current layout, or not written
    bool critico = false, sinConfirmar = false, noActual = false;
    for (int i = 0; i < s.mensajes.size(); ++i) {
        sinConfirmar = sinConfirmar || s.mensajes[i].contains(QStringLiteral("no confirmó"));
        noActual = noActual || s.mensajes[i].contains(QStringLiteral("no quedó como el diseño actual"));
        critico = critico || (s.iconos[i] == vbCritical && !s.mensajes[i].contains(QStringLiteral("no quedó como el diseño actual")));
    }
    if (!s.muerto) {
        if ((sinConfirmar || noActual) ? !esNuevo : critico ? !esViejo : !esNuevo)
            j.por << QStringLiteral("mensaje falso: ") + (s.mensajes.isEmpty() ? QStringLiteral("(ninguno)") : s.mensajes.join(QLatin1String(" / ")));
    }
    if (qstrcmp(acto.nombre, "diseno") == 0) {
        const bool actual = disenoActual(carpeta) == archivo;
        if (actual && !esNuevo)
            j.por << QStringLiteral("el diseño actual nombra un archivo que no se escribió");
        if (!s.muerto && esNuevo && !critico && !noActual && !actual)
            j.por << QStringLiteral("el diseño escrito no quedó como el actual y no se dijo");
    }
    // the next write of the file removes what the cut left beside it
    const QDir d(QFileInfo(archivo).absolutePath());
    j.restos = int(d.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).size());
    try {
        QFile f(archivo);
        writeFileAtomically(archivo, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("x"));
    } catch (const RuntimeError& e) {
        j.por << QStringLiteral("la siguiente escritura del archivo falló: ") + e.Description();
    }
    if (const QStringList quedan = d.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden); !quedan.isEmpty())
        j.por << QStringLiteral("tras la siguiente escritura quedó: ") + quedan.join(QLatin1String(", "));
    return j;
}

void ejecutar(const Faults::Entorno& entorno, std::vector<Faults::Fila>& tabla)
{
    const QString plantilla = entorno.raiz + QStringLiteral("/plantilla");
    prepararMundo(plantilla);
    for (const Acto& acto : kActos) {
        const QByteArray viejo = Faults::huella(QDir(plantilla).filePath(QString::fromLatin1(acto.archivo)));
        const QString ref = entorno.raiz + QStringLiteral("/ref-") + QString::fromLatin1(acto.nombre);
        Faults::copiarArbol(plantilla, ref);
        const Faults::Salida r = Faults::correrActo(entorno, "archivos", QString::fromLatin1(acto.nombre), ref, Faults::Falla::Ninguna, 0);
        const QByteArray nuevo = Faults::huella(QDir(ref).filePath(QString::fromLatin1(acto.archivo)));
        if (nuevo.isEmpty() || nuevo == viejo || !r.mensajes.isEmpty()) {
            std::printf("  %s: el acto sin fallas no escribió el archivo (%s)\n", acto.nombre, qPrintable(r.mensajes.join(" / ")));
            tabla.push_back({QString::fromUtf8(acto.etiqueta), QStringLiteral("-"), 1, 0, 1});
            continue;
        }
        int restos = 0;
        const auto filas = Faults::correrYJuzgar(entorno, "archivos", acto.nombre, QString::fromUtf8(acto.etiqueta), plantilla,
                                                 r.operaciones, [&](const QString& mundo, const Faults::Salida& s) {
                                                     const Juicio j = juzgar(acto, mundo, viejo, nuevo, s);
                                                     restos += j.restos;
                                                     return j.por;
                                                 });
        tabla.insert(tabla.end(), filas.begin(), filas.end());
        if (restos)
            std::printf("  %s: %d archivos temporales ocultos quedaron tras un corte, hasta la siguiente escritura del archivo\n", acto.nombre,
                        restos);
    }
}

// The acts on a real full disk: for each act, the free space is cut to a
// few sizes (none up to twice what the act writes) before it runs.
int disco(const QString& carpeta)
{
    Faults::Entorno entorno{carpeta, Faults::Modo::Errores, false, QCoreApplication::applicationFilePath()};
    QTemporaryDir fuera;  // the template lives off the small disk
    const QString plantilla = fuera.filePath(QStringLiteral("plantilla"));
    prepararMundo(plantilla);
    int total = 0;
    std::printf("%s %10s %s\n", qPrintable(QStringLiteral("acto").leftJustified(24)), "libres", "violaciones, último mensaje");
    for (const Acto& acto : kActos) {
        const QByteArray viejo = Faults::huella(QDir(plantilla).filePath(QString::fromLatin1(acto.archivo)));
        const QString ref = fuera.filePath(QStringLiteral("ref-") + QString::fromLatin1(acto.nombre));
        Faults::copiarArbol(plantilla, ref);
        Faults::correrActo(entorno, "archivos", QString::fromLatin1(acto.nombre), ref, Faults::Falla::Ninguna, 0);
        const QString nuevoArchivo = QDir(ref).filePath(QString::fromLatin1(acto.archivo));
        const QByteArray nuevo = Faults::huella(nuevoArchivo);
        const qint64 tamano = QFileInfo(nuevoArchivo).size();
        for (qint64 libres : {qint64(0), tamano / 4, tamano / 2, tamano - 1, tamano + 4096, 2 * tamano + 65536})
            total += Faults::enDiscoLleno(entorno, "archivos", acto.nombre, QString::fromUtf8(acto.etiqueta), plantilla, carpeta, libres,
                                          [&](const QString& mundo, const Faults::Salida& s) { return juzgar(acto, mundo, viejo, nuevo, s).por; });
    }
    return total == 0 ? 0 : 1;
}

int hijo(const QStringList& a)
{
    if (a.value(0) == QLatin1String("disco"))
        return disco(a.value(1));
    return Faults::actoHijo(a, &correr);
}

const Faults::Grupo grupo{"archivos", &ejecutar, &hijo};

}  // namespace
