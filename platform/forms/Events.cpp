/*
 * Counts running handlers through HandlerDepth; only the outermost call catches an escaping error,
 * shows its text in a critical message box and returns false, while nested calls let it travel up.
 */
#include "platform/forms/Events.h"

#include <QString>
#include <exception>

#include "platform/forms/MsgBox.h"
#include "platform/system/RuntimeError.h"

namespace {
// Lowers the depth again even when f throws.
struct DepthGuard {
    DepthGuard() { ++HandlerDepth(); }
    ~DepthGuard() { --HandlerDepth(); }
};
}

QString UnknownErrorText() { return QStringLiteral("Error inesperado."); }

bool inHandler() { return HandlerDepth() > 0; }

bool runHandler(const std::function<void()>& f)
{
    if (!f) return true;
    if (HandlerDepth() > 0) {
        // Inside another handler: an error travels up to the outer one.
        DepthGuard g;
        f();
        return true;
    }
    QString text;
    {
        DepthGuard g;
        try {
            f();
            return true;
        } catch (const RuntimeError& e) {
            text = e.Description();
        } catch (const std::exception& e) {
            text = QString::fromLocal8Bit(e.what());
        } catch (...) {
            text = UnknownErrorText();
        }
    }
    // An error with an empty text still shows a message.
    if (text.isEmpty()) text = UnknownErrorText();
    MsgBox(text, vbCritical);
    return false;
}
