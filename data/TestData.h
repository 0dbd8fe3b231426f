#pragma once
// Test fixture: a temporary program folder with empty databases in "Datos"
// (optionally filled before loading), regional values "," and "$", and
// frmBases loaded on it. The destructor unloads frmBases and removes the
// folder.
//
//   TestData data([](const QString& datos) {
//       TestData::insertRow(datos, "Articulos", {{"codigo", "A1"}, {"stock", "5"}});
//   });
//   frmBases::instance().datArticulos.Recordset().RecordCount();  // 1
//   TestData::readRows(data.datosFolder(), "Articulos")[0]["stock"];
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/system/Avisos.h"

class frmBases;

class TestData {
public:
    using Filler = std::function<void(const QString& datosFolder)>;
    using Row = QList<QPair<QString, QString>>;

    // load = false leaves frmBases unloaded (for tests of the opening).
    explicit TestData(Filler fill = {}, bool load = true);
    ~TestData();
    TestData(const TestData&) = delete;
    TestData& operator=(const TestData&) = delete;

    QString programFolder() const;
    QString datosFolder() const;  // programFolder() + "/Datos"
    frmBases& bases();

    // Straight to the file, without frmBases: adds one row (or that many
    // copies of it, in one transaction) and returns its (last) id.
    static qint64 insertRow(const QString& datosFolder, const QString& table, const Row& values, int copies = 1);
    // Straight from the file: every row in id order, column -> text ("id" too;
    // a NULL column reads as a null QString).
    static QList<QMap<QString, QString>> readRows(const QString& datosFolder, const QString& table);

    // Another running copy of the program: a process of its own, forked at
    // construction (make it before this copy takes any lock, so that it
    // inherits none of this copy's store), that runs `orden(n)` each time it
    // is asked and answers with the result. It ends with the object.
    //
    //   TestData::OtroProceso otra([&](int) { return puedeEscribir(ruta) ? 1 : 0; });
    //   ...this copy takes a lock...
    //   EXPECT_EQ(otra.ejecutar(0), 0);
    class OtroProceso {
    public:
        explicit OtroProceso(std::function<int(int)> orden);
        ~OtroProceso();
        OtroProceso(const OtroProceso&) = delete;
        OtroProceso& operator=(const OtroProceso&) = delete;
        // Asks and returns at once.
        void pedir(int n);
        // Whether the answer to the last ask has come (waiting up to esperaMs).
        bool respondio(int esperaMs = 0);
        // The answer to the last ask (waits for it); -1 when the process ended.
        int respuesta();
        int ejecutar(int n)
        {
            pedir(n);
            return respuesta();
        }

    private:
        int m_pid = -1;
        int m_pedidos = -1;    // this copy writes the asks
        int m_respuestas = -1; // and reads the answers
    };

    // Another running copy (a process of its own) holding the write lock of
    // one database file while this object lives: this copy's reads and
    // writes of that file wait for it (20 ms meanwhile, for the data store
    // and new connections) and fail with "bloqueada por otro usuario".
    class OtraCopia {
    public:
        OtraCopia(const QString& datosFolder, const QString& archivo);
        ~OtraCopia();
        OtraCopia(const OtraCopia&) = delete;
        OtraCopia& operator=(const OtraCopia&) = delete;
        bool bloquea() const { return m_bloquea; }
        // Lets the file go (the other copy ends) before the end of the scope.
        void soltar();

    private:
        std::unique_ptr<OtroProceso> m_proceso;
        bool m_bloquea = false;
        int m_espera = 0;
    };

private:
    QTemporaryDir m_dir;
};

// The notices to the user (platform/system/Avisos.h), recorded while it lives.
class AvisosGrabados {
public:
    AvisosGrabados() : m_antes(setReceptorAvisos(&grabar)) { s_actual = this; }
    ~AvisosGrabados()
    {
        setReceptorAvisos(m_antes);
        s_actual = nullptr;
    }
    AvisosGrabados(const AvisosGrabados&) = delete;
    AvisosGrabados& operator=(const AvisosGrabados&) = delete;
    QStringList texts;
    QList<TipoAviso> tipos;

private:
    static void grabar(const QString& texto, TipoAviso tipo)
    {
        s_actual->texts << texto;
        s_actual->tipos << tipo;
    }
    static inline AvisosGrabados* s_actual = nullptr;
    ReceptorAvisos m_antes;
};
