#pragma once

#include "theme/app_colors.h"

#include <QWidget>

class Spinner;

// The start-up screen: the logo square with "K", the name "Kivora" and a turning progress ring,
// centred on the window background. Painted in one piece; the ring's angle is the only state.
class LoaderView final : public QWidget {
    Q_OBJECT
public:
    explicit LoaderView(QWidget *parent = nullptr);
    void setLook(Look look);
    // Shown under the ring when the workspace cannot be opened; the ring stops then.
    void setError(const QString &message);
    const QString &error() const { return m_error; }
    Look look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Look m_look = Look::light;
    QString m_error;
    Spinner *m_spinner = nullptr;
};
