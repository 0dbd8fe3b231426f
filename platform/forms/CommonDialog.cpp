#include "platform/forms/CommonDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QMimeType>
#include <QValidator>

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"

namespace {
CommonDialog::Responder& responderSlot()
{
    static CommonDialog::Responder responder;
    return responder;
}

// The file name box drops the control characters of whatever reaches it
// (pasted, dropped or typed), the caret staying where it was among the rest.
class NombreSinControles : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        const QString limpio = TextoPegable(input, false);
        if (limpio.size() != input.size()) {
            pos = int(TextoPegable(input.left(pos), false).size());
            input = limpio;
        }
        return Acceptable;
    }
};
// Icons and types of the listed files by their names alone. The toolkit's
// own provider reads the first bytes of every file whose name leaves its type
// open, on the windows' thread: a file whose read blocks (/proc/kmsg, a pipe,
// a network folder that does not answer) would hold the program for good.
class TiposPorNombre : public QFileIconProvider {
public:
    TiposPorNombre() { setOptions(DontUseCustomDirectoryIcons); }
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        // (what the listing already knows of the entry: no look at the disk)
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        const QMimeType tipo = porNombre(info);
        const QIcon propio = QIcon::fromTheme(tipo.iconName());
        if (!propio.isNull())
            return propio;
        const QIcon generico = QIcon::fromTheme(tipo.genericIconName());
        return generico.isNull() ? icon(File) : generico;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Unidad");
        if (info.isDir())
            return QStringLiteral("Carpeta");
        if (!info.isFile())
            return info.isSymLink() ? QStringLiteral("Acceso directo") : QStringLiteral("Archivo especial");
        const QMimeType tipo = porNombre(info);
        if (tipo.isDefault()) {
            const QString extension = info.suffix().toUpper();
            return extension.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + extension;
        }
        return tipo.comment().isEmpty() ? tipo.name() : tipo.comment();
    }

private:
    QMimeType porNombre(const QFileInfo& info) const
    {
        return m_tipos.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase m_tipos;
};

// One for every dialog, kept to the end (a dialog's model keeps using it
// while the dialog is destroyed).
TiposPorNombre& tiposPorNombre()
{
    static auto* tipos = new TiposPorNombre;
    return *tipos;
}

}  // namespace

QStringList CommonDialogFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out;
}

DialogoArchivos::DialogoArchivos(QWidget* owner, const QString& title, const QString& folder, Modo modo)
    : QFileDialog(owner, title, folder), m_modo(modo)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // (its model asks it for every listed file's icon and type, on this thread)
    setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    setIconProvider(&tiposPorNombre());
    setAcceptMode(modo == Modo::Guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    switch (modo) {
    case Modo::Abrir:
        setFileMode(QFileDialog::ExistingFile);
        break;
    case Modo::Guardar:
        setFileMode(QFileDialog::AnyFile);
        break;
    case Modo::Carpeta:
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (auto* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nombre->setValidator(new NombreSinControles(nombre));
}

int DialogoArchivos::exec()
{
    EventLoopScope scope;
    return QFileDialog::exec();
}

void DialogoArchivos::accept()
{
    const QLineEdit* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_modo == Modo::Guardar && nombre && nombre->text().contains(u'"')) {
        MsgBox(QStringLiteral("El nombre del archivo no puede contener comillas (\").\nEscriba otro nombre."), vbExclamation);
        return;
    }
    QFileDialog::accept();
}

bool RutaDelSistema(const QString& ruta)
{
    const auto dentro = [](const QString& r) {
        for (const char* carpeta : {"/proc", "/sys", "/dev"})
            if (r == QLatin1String(carpeta) || r.startsWith(QLatin1String(carpeta) + u'/'))
                return true;
        return false;
    };
    const QFileInfo fi(ruta);
    return dentro(QDir::cleanPath(fi.absoluteFilePath())) || dentro(fi.canonicalFilePath());
}

void CommonDialog::setResponder(Responder responder) { responderSlot() = std::move(responder); }
CommonDialog::Responder CommonDialog::responder() { return responderSlot(); }

void CommonDialog::ShowOpen(QWidget* owner) { show(owner, false); }
void CommonDialog::ShowSave(QWidget* owner) { show(owner, true); }

void CommonDialog::show(QWidget* owner, bool save)
{
    if (!InitDir.isEmpty())
        m_lastDir = InitDir;
    QString chosen;
    // The owner's code waits for the answer: it is not unloaded meanwhile.
    FormLoopGuard guard(owner);
    if (responderSlot()) {
        chosen = responderSlot()(*this, save);
    } else {
        DialogoArchivos dlg(owner ? owner : QApplication::activeWindow(), DialogTitle, m_lastDir,
                            save ? DialogoArchivos::Modo::Guardar : DialogoArchivos::Modo::Abrir);
        const QStringList filters = CommonDialogFilters(Filter);
        dlg.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dlg.selectNameFilter(filters[FilterIndex - 1]);
        if (!FileName.isEmpty())
            dlg.selectFile(FileName);
        const int result = dlg.exec();
        if (result == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
            chosen = QFileInfo(dlg.selectedFiles().first()).absoluteFilePath();
            const int chosenFilter = int(filters.indexOf(dlg.selectedNameFilter()));
            if (chosenFilter >= 0)
                FilterIndex = chosenFilter + 1;
        }
    }
    FileName = chosen;
    if (!chosen.isEmpty())
        m_lastDir = QFileInfo(chosen).absolutePath();
}
