#pragma once

#include <QRect>
#include <QWidget>

class QAbstractButton;
class ThemeState;

// What the editor shows without a current page: the logo square, "Kivora", a line of advice
// and the "새 페이지 만들기" button, centred one under the other. The column is painted; the
// button is a real button, so Tab and Enter reach it.
class WelcomeView final : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(const ThemeState &theme, QWidget *parent = nullptr);

    QAbstractButton *createButton() const { return m_createButton; }

signals:
    void createPageRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();

    const ThemeState &m_theme;
    QAbstractButton *m_createButton = nullptr;
    QRect m_logo;
    QRect m_name;
    QRect m_advice;
};
