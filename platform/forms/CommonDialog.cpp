#include "platform/forms/CommonDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

DialogoArchivos::DialogoArchivos(QWidget* owner, const QString& title, const QString& folder, bool save)
    : QFileDialog(owner, title, folder), m_save(save)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (auto* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nombre->setValidator(new NombreSinControles(nombre));
}

void DialogoArchivos::accept()
{
    const QLineEdit* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_save && nombre && nombre->text().contains(u'"')) {
        MsgBox(QStringLiteral("El nombre del archivo no puede contener comillas (\").\nEscriba otro nombre."), vbExclamation);
        return;
    }
    QFileDialog::accept();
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
        DialogoArchivos dlg(owner ? owner : QApplication::activeWindow(), DialogTitle, m_lastDir, save);
        const QStringList filters = CommonDialogFilters(Filter);
        dlg.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dlg.selectNameFilter(filters[FilterIndex - 1]);
        if (!FileName.isEmpty())
            dlg.selectFile(FileName);
        int result;
        {
            EventLoopScope scope;
            result = dlg.exec();
        }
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
