#pragma once
// A font object with the attributes the button's caption font carries. Every
// attribute change runs the change handler (the button makes the font its
// drawing font and repaints); setting an attribute to the value it already has
// changes nothing.
#include <QFont>
#include <QString>
#include <functional>

class StdFont {
public:
    StdFont();
    StdFont(const QFont& f); // NOLINT: implicit, so a QFont can be given where a font is expected
    StdFont(const StdFont& o);
    StdFont& operator=(const StdFont& o); // copies the attributes, keeps the change handler

    QString Name() const { return m_name; }
    double Size() const { return m_size; }
    bool Bold() const { return m_bold; }
    bool Italic() const { return m_italic; }
    bool Underline() const { return m_underline; }
    bool Strikethrough() const { return m_strike; }
    int Weight() const { return m_weight; }
    int Charset() const { return m_charset; }

    void setName(const QString& v);
    void setSize(double v);
    void setBold(bool v);
    void setItalic(bool v);
    void setUnderline(bool v);
    void setStrikethrough(bool v);
    void setWeight(int v);
    void setCharset(int v);

    QFont toQFont() const;
    bool operator==(const StdFont& o) const;

    void setChangeHandler(std::function<void()> h) { m_onChange = std::move(h); }

private:
    void changed();

    QString m_name;
    double m_size = 8;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strike = false;
    int m_weight = 400;
    int m_charset = 0;
    std::function<void()> m_onChange;
};

Q_DECLARE_METATYPE(StdFont)
