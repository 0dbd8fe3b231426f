#include "button/StdFont.h"
#include "platform/system/Fonts.h"

#include <QApplication>
#include <cmath>

StdFont::StdFont() : StdFont(QApplication::font()) {}

StdFont::StdFont(const QFont& f)
    : m_name(f.family()),
      m_size(Fonts::DesignPoints(f) > 0 ? Fonts::DesignPoints(f) : 8.0),
      m_bold(f.bold()),
      m_italic(f.italic()),
      m_underline(f.underline()),
      m_strike(f.strikeOut()),
      m_weight(f.bold() ? 700 : 400)
{
}

StdFont::StdFont(const StdFont& o)
    : m_name(o.m_name), m_size(o.m_size), m_bold(o.m_bold), m_italic(o.m_italic),
      m_underline(o.m_underline), m_strike(o.m_strike), m_weight(o.m_weight), m_charset(o.m_charset)
{
}

StdFont& StdFont::operator=(const StdFont& o)
{
    m_name = o.m_name;
    m_size = o.m_size;
    m_bold = o.m_bold;
    m_italic = o.m_italic;
    m_underline = o.m_underline;
    m_strike = o.m_strike;
    m_weight = o.m_weight;
    m_charset = o.m_charset;
    return *this;
}

void StdFont::changed()
{
    if (m_onChange)
        m_onChange();
}

void StdFont::setName(const QString& v)
{
    if (v == m_name)
        return;
    m_name = v;
    changed();
}

void StdFont::setSize(double v)
{
    if (v == m_size)
        return;
    m_size = v;
    changed();
}

void StdFont::setBold(bool v)
{
    if (v == m_bold)
        return;
    m_bold = v;
    m_weight = v ? 700 : 400;
    changed();
}

void StdFont::setItalic(bool v)
{
    if (v == m_italic)
        return;
    m_italic = v;
    changed();
}

void StdFont::setUnderline(bool v)
{
    if (v == m_underline)
        return;
    m_underline = v;
    changed();
}

void StdFont::setStrikethrough(bool v)
{
    if (v == m_strike)
        return;
    m_strike = v;
    changed();
}

void StdFont::setWeight(int v)
{
    if (v == m_weight)
        return;
    m_weight = v;
    m_bold = v >= 600;
    changed();
}

void StdFont::setCharset(int v)
{
    if (v == m_charset)
        return;
    m_charset = v;
    changed();
}

QFont StdFont::toQFont() const
{
    QFont f(m_name);
    Fonts::SetDesignSize(f, m_size > 0 ? m_size : 8.0);
    f.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    f.setStrikeOut(m_strike);
    return f;
}

bool StdFont::operator==(const StdFont& o) const
{
    return m_name == o.m_name && m_size == o.m_size && m_bold == o.m_bold && m_italic == o.m_italic
        && m_underline == o.m_underline && m_strike == o.m_strike && m_weight == o.m_weight
        && m_charset == o.m_charset;
}
