#include "theme/icons.h"

#include <QFont>
#include <QPainter>

void paintIcon(QPainter &painter, Icon icon, const QRectF &box, int pixelSize, const QColor &color)
{
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(char16_t(icon))));
    painter.restore();
}
