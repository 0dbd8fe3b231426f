#pragma once
// A menu control of a window's classic menu: caption, checked, enabled and
// visible states and a Click handler. The main window keeps its hidden
// menus this way: they are never shown, they hold the states the commands
// keep in step and carry the commands' Click handlers.
#include <QString>
#include <functional>

class ClassicMenu {
public:
    explicit ClassicMenu(const QString& name = {}, const QString& caption = {}, const QString& shortcut = {})
        : m_name(name), m_caption(caption), m_shortcut(shortcut) {}

    QString Name() const { return m_name; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    QString Shortcut() const { return m_shortcut; }
    bool Checked() const { return m_checked; }
    void setChecked(bool c) { m_checked = c; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool e) { m_enabled = e; }
    bool Visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }

    void onClick(std::function<void()> handler) { m_click = std::move(handler); }
    // Runs the Click handler, as a click on an enabled item would.
    void Click() const { if (m_click) m_click(); }

private:
    QString m_name, m_caption, m_shortcut;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    std::function<void()> m_click;
};
