#pragma once
// Picture box: a container with a back colour, an optional border and a
// picture drawn at its top-left corner. Image: a picture alone, stretched
// or at its own size.
#include <QPixmap>
#include <QWidget>

#include "platform/forms/Control.h"

class PictureBox : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit PictureBox(QWidget* parent = nullptr);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& p);
    // 0 none, 1 fixed single (sunken 3D).
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    // Sizes the box to its picture.
    void setAutoSize(bool on);
    void setBackColor(const QColor& c) override;

signals:
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, int xTwips, int yTwips);
    void MouseUp(int button, int shift, int xTwips, int yTwips);
    void MouseMove(int button, int shift, int xTwips, int yTwips);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPixmap m_picture;
    int m_borderStyle = 1;
    bool m_autoSize = false;
};

class Image : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit Image(QWidget* parent = nullptr);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& p);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool on);

signals:
    void Click();
    void DblClick();
    // Coordinates in twips of the control; button vbLeftButton/...
    void MouseDown(int button, int shift, int xTwips, int yTwips);
    void MouseUp(int button, int shift, int xTwips, int yTwips);
    void MouseMove(int button, int shift, int xTwips, int yTwips);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap m_picture;
    bool m_stretch = false;
};
