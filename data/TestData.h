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

    // Straight to the file, without frmBases: adds one row and returns its id.
    static qint64 insertRow(const QString& datosFolder, const QString& table, const Row& values);
    // Straight from the file: every row in id order, column -> text ("id" too;
    // a NULL column reads as a null QString).
    static QList<QMap<QString, QString>> readRows(const QString& datosFolder, const QString& table);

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
        int m_pid = -1;
        int m_fin = -1;  // closing it ends the other copy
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
