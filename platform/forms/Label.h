#pragma once
// Label: Caption with access key ("&Cantidad": Alt+C puts the focus on the
// next control in Tab order after the label), Alignment, AutoSize,
// WordWrap, BackStyle (0 transparent, 1 opaque), colours and Click.
#include <QLabel>

#include "platform/forms/Control.h"

class Label : public QLabel, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit Label(QWidget* parent = nullptr, const QString& caption = {});

    QString Caption() const { return m_caption; }
    void setCaption(const QString& c);

    // 0 left, 1 right, 2 centre.
    int Alignment() const { return m_alignment; }
    void setAlignment(int a);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool WordWrap() const { return wordWrap(); }
    void setWordWrap(bool on);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    // 0 none, 1 fixed single.
    void setBorderStyle(int style);
    void setBackColor(const QColor& c) override;
    void setForeColor(const QColor& c) override;

    // Where the access key sends the focus; by default the next tab stop.
    void setBuddyControl(QWidget* w);

signals:
    void Click();
    void DblClick();
    // Coordinates in twips of the control; button vbLeftButton/...
    void MouseDown(int button, int shift, int xTwips, int yTwips);
    void MouseUp(int button, int shift, int xTwips, int yTwips);
    void MouseMove(int button, int shift, int xTwips, int yTwips);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void applyText();
    QWidget* accessTarget() const;
    QString m_caption;
    int m_alignment = 0;
    bool m_autoSize = false;
    int m_backStyle = 1;
    QWidget* m_buddyControl = nullptr;
};
