// The bare Qt program a section's opening is measured against: a main window
// with a workspace; F2 opens a window in it showing the rows of a query (read
// with sqlite3 into plain strings, shown in a QTableView), F2 again closes it.
// Measured with corvo_asentado like the program itself, in the same rounds.
//
//   corvo_desnudo ARCHIVO.mdb "SELECT codigo, nombre, ... FROM Clientes"
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <sqlite3.h>

#include <vector>

namespace {

class Filas : public QAbstractTableModel {
public:
    Filas(const QByteArray& archivo, const QByteArray& consulta)
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(archivo.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, consulta.constData(), -1, &st, nullptr) == SQLITE_OK) {
            m_columnas = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < m_columnas; ++c)
                    m_celdas.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                         sqlite3_column_bytes(st, c)));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    int rowCount(const QModelIndex& = {}) const override { return m_columnas ? int(m_celdas.size()) / m_columnas : 0; }
    int columnCount(const QModelIndex& = {}) const override { return m_columnas; }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::DisplayRole)
            return {};
        return m_celdas[size_t(i.row()) * size_t(m_columnas) + size_t(i.column())];
    }

private:
    int m_columnas = 0;
    std::vector<QString> m_celdas;
};

class Principal : public QMainWindow {
public:
    Principal(QByteArray archivo, QByteArray consulta) : m_archivo(std::move(archivo)), m_consulta(std::move(consulta))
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
        auto* tabla = new QTableView;
        tabla->setModel(new Filas(m_archivo, m_consulta));
        tabla->model()->setParent(tabla);
        tabla->verticalHeader()->hide();
        m_ventana = m_area->addSubWindow(tabla);
        m_ventana->showMaximized();
    }

private:
    QByteArray m_archivo, m_consulta;
    QMdiArea* m_area = nullptr;
    QMdiSubWindow* m_ventana = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Principal p(argv[1], argv[2]);
    p.resize(1024, 768);
    p.show();
    return app.exec();
}
