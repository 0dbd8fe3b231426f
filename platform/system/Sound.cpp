#include "platform/system/Sound.h"

#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

Sound::Player& injected()
{
    static Sound::Player p;
    return p;
}

// -1 not asked yet, 0 no output, 1 an output exists.
int g_haveOutput = -1;

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

bool haveAudioOutput()
{
    if (g_haveOutput < 0) {
        // Asked once. A machine without a sound server makes the audio
        // back end complain; that is the normal case there, not news.
        const QtMessageHandler previous = qInstallMessageHandler(dropMessage);
        g_haveOutput = QMediaDevices::audioOutputs().isEmpty() ? 0 : 1;
        qInstallMessageHandler(previous);
    }
    return g_haveOutput == 1;
}

// One effect per file, kept for the life of the program so a hover sound is
// not decoded again on every entry.
QHash<QString, QPointer<QSoundEffect>>& effects()
{
    static QHash<QString, QPointer<QSoundEffect>> e;
    return e;
}

bool playReal(const QString& file)
{
    const QString path = Sound::ResolveSoundPath(file);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (!haveAudioOutput())
        return false;
    auto& all = effects();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.value() && it.key() != path && it.value()->isPlaying())
            it.value()->stop();
    QPointer<QSoundEffect>& fx = all[path];
    if (!fx) {
        fx = new QSoundEffect(QCoreApplication::instance());
        fx->setSource(QUrl::fromLocalFile(path));
    }
    if (fx->status() == QSoundEffect::Error)
        return false;
    fx->stop();
    fx->play();
    return true;
}

} // namespace

namespace Sound {

QString ResolveSoundPath(const QString& file)
{
    QString name = file.trimmed();
    if (name.isEmpty())
        return QString();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(ProgramFolder::path() + QLatin1Char('/') + name);
}

bool PlayWave(const QString& file)
{
    if (injected())
        return injected()(file);
    return playReal(file);
}

void setPlayer(Player player)
{
    injected() = std::move(player);
}

}
