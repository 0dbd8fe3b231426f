#include "platform/forms/Events.h"

#include <QString>
#include <exception>

#include "platform/forms/MsgBox.h"
#include "platform/system/RuntimeError.h"

namespace {
int g_depth = 0;

struct DepthGuard {
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
};
}

QString UnknownErrorText() { return QStringLiteral("Error inesperado."); }

bool inHandler() { return g_depth > 0; }

bool runHandler(const std::function<void()>& f)
{
    if (!f) return true;
    if (g_depth > 0) {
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
    if (text.isEmpty()) text = UnknownErrorText();
    MsgBox(text, vbCritical);
    return false;
}

EventLoopScope::EventLoopScope() : m_saved(g_depth) { g_depth = 0; }
EventLoopScope::~EventLoopScope() { g_depth = m_saved; }
