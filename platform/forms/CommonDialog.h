#pragma once
// The common file dialog: one object per window, reused by its commands.
//
//   CD1.DialogTitle = "Abrir factura...";
//   CD1.InitDir = carpeta;                   // empty: where the last one ended
//   CD1.Filter = "Facturas Orvantis|*.ovf";  // description|patterns[|...], patterns joined by ";"
//   CD1.FileName.clear();
//   CD1.ShowOpen(this);
//   if (CD1.FileName.isEmpty()) return;      // cancelled
//
// Cancelling leaves FileName empty. The save dialog never asks about an
// existing file: the caller does. No extension is added to a typed name.
//
// Every dialog goes through one responder. Without one a modal file dialog
// shows; tests install their own (the test programs install one underneath
// that fails the test, so no test waits for a dialog nobody can answer).
#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

class CommonDialog {
public:
    QString DialogTitle;
    QString Filter;
    QString FileName;
    QString InitDir;
    // The filter shown first (1-based, in the order of Filter); after the
    // dialog, the filter the user left chosen. An answered dialog (tests)
    // leaves it as set.
    int FilterIndex = 1;

    void ShowOpen(QWidget* owner = nullptr);
    void ShowSave(QWidget* owner = nullptr);

    // The folder the last dialog ended in (where the next one starts when InitDir is empty).
    QString LastDir() const { return m_lastDir; }

    // Answers one dialog: the chosen full path, or empty for cancel.
    using Responder = std::function<QString(const CommonDialog& dialog, bool save)>;
    // Null puts the real dialogs back.
    static void setResponder(Responder responder);
    // The responder in use, to put it back after replacing it for a while.
    static Responder responder();

private:
    void show(QWidget* owner, bool save);
    QString m_lastDir;
};

// "Facturas Orvantis|*.ovf" as the toolkit's filter list: "Facturas Orvantis (*.ovf)".
QStringList CommonDialogFilters(const QString& filter);

// A path in the system's own folders (/proc, /sys, /dev and inside them), by
// its name or where its links lead: their files are no documents and a read
// of one may never end (/proc/kmsg); nothing of the program's is kept there.
bool RutaDelSistema(const QString& ruta);

// The toolkit's file dialog as the program shows it: the open and save
// dialogs of the real responder and the backup's folder chooser
// (backup/MdLBrowse). It lists a folder without opening any file in it: a
// file's type and icon come from its name alone, folders have the plain
// folder icon, so a file whose read would block (a device, a pipe, a file of a
// network folder that does not answer) never holds the windows' thread. The
// toolkit reads a typed name holding double quotes as a list of quoted names
// and would answer one of them, a file the user never chose; a save dialog
// refuses such a name (the user is told, the dialog stays open). The name box
// drops control characters, however they reach it. Its loop runs at handler
// depth 0 (EventLoopScope): a timer's error meanwhile is shown there.
class DialogoArchivos : public QFileDialog {
public:
    enum class Modo { Abrir, Guardar, Carpeta };
    DialogoArchivos(QWidget* owner, const QString& title, const QString& folder, Modo modo);
    void accept() override;
    int exec() override;

private:
    Modo m_modo;
};
