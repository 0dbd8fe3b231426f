#pragma once
// What the section windows call on the main window, without linking to it:
// the main window registers itself here when it loads and clears the link
// when it unloads. Tests install a fake. Every call is safe with no link.
#include <QString>

class QWidget;

class MainLink {
public:
    virtual ~MainLink() = default;
    // est 1: enabled state, est 2: checked state of the owner-drawn menu item
    // whose key is menu (key compared without regard to case); other est: nothing.
    virtual void ActDesMenu(int est, const QString& menu, bool exp) = 0;
    // Enabled state of the main window's command whose key is key (its hidden
    // classic menu item and shortcut); a key the main window does not know
    // does nothing.
    virtual void SetCommandEnabled(const QString& key, bool enabled) = 0;
    // Text of a status-bar panel by key ("separador").
    virtual void SetPanelText(const QString& key, const QString& text) = 0;
    // Pressed state of a toolbar check button, set without running its command.
    virtual void SetToolbarPressed(const QString& key, bool pressed) = 0;
    // The MDI area that hosts the section windows (null when there is none).
    virtual QWidget* MdiHost() = 0;
};

MainLink* mainLink();                 // null when no main window is loaded
void setMainLink(MainLink* link);     // the main window, or a test fake; null clears
