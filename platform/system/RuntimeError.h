#pragma once
// A run-time error with the number and text the windows test for
// (3008 table held exclusively, 482 printer error, 53 file not found, ...).
// Handlers catch it where the window handles errors; anything uncaught is
// stopped at the event boundary and shown as a critical message.
#include <QString>
#include <stdexcept>

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const QString& description, const QString& cause = QString())
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description), m_cause(cause) {}
    int Number() const { return m_number; }
    QString Description() const { return m_description; }
    // Why it failed, as the end of a Spanish sentence ("el disco está lleno"),
    // when the raiser knows it apart from the description; empty otherwise.
    QString Cause() const { return m_cause; }

private:
    int m_number;
    QString m_description;
    QString m_cause;
};

namespace ErrNum {
constexpr int SubscriptOutOfRange = 9;
constexpr int FileNotFound = 53;
constexpr int FileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int PrinterError = 482;
constexpr int InvalidPicture = 481;
constexpr int NoCurrentRecord = 3021;
constexpr int TableExclusive = 3008;
constexpr int DialogCancelled = 32755;
}
