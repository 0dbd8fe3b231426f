/*
 * One shared handler count, zeroed by each scope and restored when it ends.
 */
#include "platform/system/HandlerDepth.h"

int& HandlerDepth()
{
    static int depth = 0;
    return depth;
}

EventLoopScope::EventLoopScope() : m_saved(HandlerDepth()) { HandlerDepth() = 0; }
EventLoopScope::~EventLoopScope() { HandlerDepth() = m_saved; }
