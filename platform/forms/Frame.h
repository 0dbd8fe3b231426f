#pragma once
// Frame: a container with an etched border and an optional caption.
// Its children are placed in twips relative to it.
#include <QFrame>

#include "platform/forms/Control.h"

class Frame : public QFrame, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit Frame(QWidget* parent = nullptr, const QString& caption = {});
    QString Caption() const { return m_caption; }
    void setCaption(const QString& c);
    // 0 none, 1 fixed single (etched).
    void setBorderStyle(int style);
    void setBackColor(const QColor& c) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_caption;
    int m_borderStyle = 1;
};
