#include "platform/forms/MainLink.h"

namespace {
MainLink* g_link = nullptr;
}

MainLink* mainLink() { return g_link; }
void setMainLink(MainLink* link) { g_link = link; }
