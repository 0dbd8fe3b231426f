#pragma once
// Image list: pictures of one size, found by key (letter case ignored) or
// by 1-based index. Toolbars, list views and the menu engine take their
// pictures from it.
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr, int widthPx = 16, int heightPx = 16);

    int ImageWidth() const { return m_size.width(); }
    int ImageHeight() const { return m_size.height(); }
    QSize ImageSize() const { return m_size; }
    void setImageSize(int widthPx, int heightPx);

    // Adds a picture (scaled to the list's size when it differs); returns
    // its 1-based index. A picture that cannot be read raises RuntimeError
    // 481 "Imagen no válida".
    int Add(const QString& key, const QPixmap& picture);
    int AddFile(const QString& key, const QString& path);

    int Count() const { return m_pictures.size(); }
    bool Exists(const QString& key) const;
    QString Key(int index) const;              // 1-based
    int IndexOf(const QString& key) const;     // 1-based, 0 when absent
    // An absent key or index gives a null picture.
    QPixmap Picture(const QString& key) const;
    QPixmap Picture(int index) const;
    QIcon Icon(const QString& key) const;
    void Clear();

private:
    QSize m_size;
    QStringList m_keys;
    QList<QPixmap> m_pictures;
};
