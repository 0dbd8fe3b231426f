#include "platform/forms/ImageList.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

ImageList::ImageList(QObject* parent, int widthPx, int heightPx) : QObject(parent), m_size(widthPx, heightPx) {}

void ImageList::setImageSize(int widthPx, int heightPx)
{
    m_size = QSize(widthPx, heightPx);
    for (QPixmap& p : m_pictures)
        if (p.size() != m_size) p = p.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int ImageList::Add(const QString& key, const QPixmap& picture)
{
    if (picture.isNull()) throw Error(ErrNum::InvalidPicture);
    QPixmap p = picture;
    if (p.size() != m_size) p = p.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int existing = IndexOf(key);
    if (!key.isEmpty() && existing > 0) {
        m_pictures[existing - 1] = p;
        return existing;
    }
    m_keys.append(key);
    m_pictures.append(p);
    return m_pictures.size();
}

int ImageList::AddFile(const QString& key, const QString& path)
{
    return Add(key, QPixmap(path));
}

bool ImageList::Exists(const QString& key) const { return IndexOf(key) > 0; }

QString ImageList::Key(int index) const
{
    return index >= 1 && index <= m_keys.size() ? m_keys.at(index - 1) : QString();
}

int ImageList::IndexOf(const QString& key) const
{
    if (key.isEmpty()) return 0;
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i).compare(key, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

QPixmap ImageList::Picture(const QString& key) const { return Picture(IndexOf(key)); }

QPixmap ImageList::Picture(int index) const
{
    return index >= 1 && index <= m_pictures.size() ? m_pictures.at(index - 1) : QPixmap();
}

QIcon ImageList::Icon(const QString& key) const
{
    const QPixmap p = Picture(key);
    return p.isNull() ? QIcon() : QIcon(p);
}

void ImageList::Clear()
{
    m_keys.clear();
    m_pictures.clear();
}
