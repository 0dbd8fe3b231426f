#pragma once
// Installed printers for a test: while a FakePrinters lives, the printer
// collection holds the names it was given, the first one (or `defaultName`) is
// the system default and current printer, and every printer prints on a
// recording device whose documents land in log().
//
//   FakePrinters printers({"Impresora A", "Impresora B"});
//   ... code that prints ...
//   const RecordedDocument* doc = printers.log().lastPrinted();
//
// FakePrinters none({});   // no printer installed: the printer object raises 482
//
// The list is known once it is made (the server answered at once).
#include "platform/print/Printer.h"
#include "platform/print/RecordingPrintDevice.h"

#include <QByteArray>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

class FakePrinters {
public:
    explicit FakePrinters(const QStringList& names, const QString& defaultName = QString(),
                          QSizeF pageSize = QSizeF(RecordingPrintDevice::kDefaultWidth,
                                                   RecordingPrintDevice::kDefaultHeight));
    ~FakePrinters();
    FakePrinters(const FakePrinters&) = delete;
    FakePrinters& operator=(const FakePrinters&) = delete;

    RecordingLog& log() { return *m_log; }
    // How many times the printers were asked for (the print server's list).
    int timesAsked() const;
    // Printers installed or removed from now on: seen once the list is asked again.
    void setInstalled(const QStringList& names);
    // From now on the list question fails (a server that closes every
    // connection, or whose client gave up waiting): no answer.
    void setSinRespuesta(bool sinRespuesta);
    // The program as just started with such a server: its question for the
    // list has failed, none is known, and every question fails until
    // setSinRespuesta(false).
    void arrancarSinRespuesta();
    // The program as just started, its print server's list question running
    // `pregunta` first (ServidorQueNoResponde::entrega(): one that does not
    // answer until told); the list is not known until it answers.
    void setPreguntaDeLista(std::function<void()> pregunta);
    // The device of the printer opened last (the current one after a choice);
    // null before any was opened. Use it to make the device fail.
    RecordingPrintDevice* lastDevice() const;

private:
    class Backend;
    std::shared_ptr<RecordingLog> m_log;
    std::shared_ptr<Backend> m_backend;
};

// A print server that does not answer until told (as one stopped): every job
// handed over to it waits on the thread it was handed over on. Once it
// answers, it refuses them (the printer object has left them by then, and
// whatever they end with is dropped). When it goes it answers and waits for
// the jobs that came to it to be over.
//
//   ServidorQueNoResponde servidor(10s);
//   printers.lastDevice()->setEntrega(servidor.entrega());
//   ... the job is left past the time limit ...
//   EXPECT_FALSE(servidor.respondioSolo());
//   servidor.responder();
//   servidor.esperarQueTerminen(1);
//
// Given a time, it also answers by itself that long after a job came to it,
// on a timer of the thread that made it (the windows' clock, which the
// printer object's time limit runs on too, armed before): a wait without a
// time limit ends as well, and respondioSolo() tells it.
class ServidorQueNoResponde {
public:
    explicit ServidorQueNoResponde(std::chrono::milliseconds respondeSolo = {});
    ~ServidorQueNoResponde();
    ServidorQueNoResponde(const ServidorQueNoResponde&) = delete;
    ServidorQueNoResponde& operator=(const ServidorQueNoResponde&) = delete;

    // A device's talk with the server (RecordingPrintDevice::setEntrega, setApertura).
    std::function<void()> entrega();
    void responder();
    bool respondioSolo() const { return m_respondioSolo; }
    // Waits until that many jobs have come to it and left it.
    void esperarQueTerminen(int trabajos);

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado;
    std::unique_ptr<QTimer> m_solo;
    bool m_respondioSolo = false;
};

// A print server that does not say which printers it has until told: the
// list question of `impresoras` waits from now on, the program as just
// started (no list known). Given a time, it also answers by itself that long
// after it was made, on a thread of its own: a build that waited for it on
// the windows' thread ends too (late, which respondioSolo() tells), instead
// of hanging. When it goes it answers (the question then ends by itself).
//
//   ListaQueNoResponde servidor(printers, std::chrono::seconds(5));
//   ... the windows open at once, "Actualizar" says the server did not answer ...
//   EXPECT_FALSE(servidor.respondioSolo());
class ListaQueNoResponde {
public:
    ListaQueNoResponde(FakePrinters& impresoras, std::chrono::milliseconds respondeSolo);
    ~ListaQueNoResponde();
    ListaQueNoResponde(const ListaQueNoResponde&) = delete;
    ListaQueNoResponde& operator=(const ListaQueNoResponde&) = delete;

    void responder();
    bool respondioSolo() const { return m_respondioSolo; }

private:
    std::promise<void> m_respuesta;
    std::once_flag m_una;
    std::atomic<bool> m_respondioSolo{false};
    std::jthread m_solo;  // (last: stopped before the rest goes)
};

// The print server the print system's client asks (CUPS_SERVER) for the life
// of the scope; null: none named (the one of this computer).
class ServidorCups {
public:
    explicit ServidorCups(const char* direccion);
    ~ServidorCups();
    ServidorCups(const ServidorCups&) = delete;
    ServidorCups& operator=(const ServidorCups&) = delete;

private:
    QByteArray m_antes;
    bool m_habia;
};
