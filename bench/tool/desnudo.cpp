// The bare Qt program a section's opening is measured against: a main window
// with a workspace; F2 opens a window in it showing the rows of a query (read
// with sqlite3 into plain strings, shown in a QTableView), F2 again closes it.
// With "grafico" after the query, the window is a bar chart instead: the
// query's rows are the bars (a label and a value each), drawn as the
// statistics section draws its month.
// With "alpintar", the window keeps the rows as they were read (each cell's
// bytes one after another in one block, with where each ends) and makes a
// cell's string only when the view asks for it (a row painted): the careful
// bare program, against a string per cell read.
// Measured with corvo_asentado like the program itself, in the same rounds.
//
// With "leer", no window: the raw read of the query's rows (each cell's text
// and length asked of sqlite3, as the windows read them), its milliseconds
// printed.
//
//   corvo_desnudo ARCHIVO.mdb "SELECT codigo, nombre, ... FROM Clientes" [grafico|alpintar|leer]
#include <QAbstractTableModel>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QValueAxis>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Steps the query, handing each cell's text and length to celda; the number
// of columns (0 when it could not be read).
template <class F>
int leerConsulta(const QByteArray& archivo, const QByteArray& consulta, F&& celda)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int columnas = 0;
    if (sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, consulta.constData(), -1, &st, nullptr) == SQLITE_OK) {
        columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columnas; ++c)
                celda(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return columnas;
}

class Filas : public QAbstractTableModel {
public:
    Filas(const QByteArray& archivo, const QByteArray& consulta)
    {
        m_columnas = leerConsulta(archivo, consulta, [&](const char* texto, int n) { m_celdas.push_back(QString::fromUtf8(texto, n)); });
    }
    QString celda(int fila, int columna) const { return m_celdas[size_t(fila) * size_t(m_columnas) + size_t(columna)]; }
    int rowCount(const QModelIndex& = {}) const override { return m_columnas ? int(m_celdas.size()) / m_columnas : 0; }
    int columnCount(const QModelIndex& = {}) const override { return m_columnas; }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        return celda(i.row(), i.column());
    }

private:
    int m_columnas = 0;
    std::vector<QString> m_celdas;
};

// The same rows kept as read: the bytes of every cell in one block, a string
// made when a cell is shown.
class FilasAlPintar : public QAbstractTableModel {
public:
    FilasAlPintar(const QByteArray& archivo, const QByteArray& consulta)
    {
        m_columnas = leerConsulta(archivo, consulta, [&](const char* texto, int n) {
            m_bytes.append(texto, n);
            m_fines.push_back(quint32(m_bytes.size()));
        });
    }
    int rowCount(const QModelIndex& = {}) const override { return m_columnas ? int(m_fines.size()) / m_columnas : 0; }
    int columnCount(const QModelIndex& = {}) const override { return m_columnas; }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        const size_t k = size_t(i.row()) * size_t(m_columnas) + size_t(i.column());
        const quint32 desde = k ? m_fines[k - 1] : 0;
        return QString::fromUtf8(m_bytes.constData() + desde, qsizetype(m_fines[k] - desde));
    }

private:
    int m_columnas = 0;
    QByteArray m_bytes;
    std::vector<quint32> m_fines;
};

class Principal : public QMainWindow {
public:
    Principal(QByteArray archivo, QByteArray consulta, bool grafico, bool alPintar)
        : m_archivo(std::move(archivo)), m_consulta(std::move(consulta)), m_grafico(grafico), m_alPintar(alPintar)
    {
        setWindowTitle(QStringLiteral("corvo_desnudo"));
        setCentralWidget(m_area = new QMdiArea);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() != Qt::Key_F2)
            return QMainWindow::keyPressEvent(e);
        if (m_ventana) {
            delete m_ventana;
            m_ventana = nullptr;
            return;
        }
        m_ventana = m_area->addSubWindow(m_grafico ? grafico() : tabla());
        m_ventana->showMaximized();
    }

private:
    QWidget* tabla() const
    {
        auto* t = new QTableView;
        if (m_alPintar)
            t->setModel(new FilasAlPintar(m_archivo, m_consulta));
        else
            t->setModel(new Filas(m_archivo, m_consulta));
        t->model()->setParent(t);
        t->verticalHeader()->hide();
        return t;
    }

    QWidget* grafico() const
    {
        const Filas filas(m_archivo, m_consulta);
        auto* barras = new QBarSet(QStringLiteral("Ventas"));
        QStringList etiquetas;
        double maximo = 0;
        for (int f = 0; f < filas.rowCount() && filas.columnCount() >= 2; ++f) {
            etiquetas << filas.celda(f, 0);
            *barras << filas.celda(f, 1).toDouble();
            maximo = std::max(maximo, filas.celda(f, 1).toDouble());
        }
        auto* chart = new QChart;
        chart->legend()->hide();
        auto* serie = new QBarSeries;
        serie->append(barras);
        chart->addSeries(serie);
        auto* x = new QBarCategoryAxis;
        x->append(etiquetas);
        chart->addAxis(x, Qt::AlignBottom);
        serie->attachAxis(x);
        auto* y = new QValueAxis;
        y->setRange(0, std::max(maximo, 5.0));
        chart->addAxis(y, Qt::AlignLeft);
        serie->attachAxis(y);
        auto* vista = new QChartView(chart);
        vista->setRenderHint(QPainter::Antialiasing);
        return vista;
    }

    QByteArray m_archivo, m_consulta;
    bool m_grafico = false;
    bool m_alPintar = false;
    QMdiArea* m_area = nullptr;
    QMdiSubWindow* m_ventana = nullptr;
};

}  // namespace

// The raw read: every row stepped, every cell's text and length asked for.
int leer(const char* archivo, const char* consulta)
{
    QElapsedTimer t;
    t.start();
    long long celdas = 0, bytes = 0;
    const int columnas = leerConsulta(archivo, consulta, [&](const char*, int n) {
        ++celdas;
        bytes += n;
    });
    if (columnas == 0)
        return 1;
    std::printf("%.1f %lld %lld\n", double(t.nsecsElapsed()) / 1e6, celdas / columnas, bytes);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 3 && QByteArray(argv[3]) == "leer")
        return leer(argv[1], argv[2]);
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray modo = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    Principal p(argv[1], argv[2], modo == "grafico", modo == "alpintar");
    p.resize(1024, 768);
    p.show();
    return app.exec();
}
