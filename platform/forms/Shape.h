#pragma once
// Shapes and lines: decoration drawn on their container; they take no mouse
// input and no focus.
#include <QWidget>

#include "platform/forms/Control.h"

enum : int { vbShapeRectangle = 0, vbShapeSquare = 1, vbShapeOval = 2, vbShapeCircle = 3,
             vbShapeRoundedRectangle = 4, vbShapeRoundedSquare = 5 };

class Shape : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit Shape(QWidget* parent = nullptr);
    int Kind() const { return m_kind; }
    void setKind(int shape);
    // 0 transparent, 1 opaque (filled with BackColor).
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& c);
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int px);
    // 0 transparent border, 1 solid.
    void setBorderStyle(int style);
    void setBackColor(const QColor& c) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_kind = vbShapeRectangle;
    int m_backStyle = 0;
    int m_borderStyle = 1;
    int m_borderWidth = 1;
    QColor m_borderColor = Qt::black;
};

// A line from (X1, Y1) to (X2, Y2), in twips of its container.
class Line : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit Line(QWidget* parent = nullptr);
    int X1() const { return m_x1; }
    int Y1() const { return m_y1; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    void setX1(int tw);
    void setY1(int tw);
    void setX2(int tw);
    void setY2(int tw);
    void setPoints(int x1, int y1, int x2, int y2);
    QColor BorderColor() const { return m_color; }
    void setBorderColor(const QColor& c);
    void setBorderWidth(int px);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void place();
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    int m_width = 1;
    QColor m_color = Qt::black;
};
