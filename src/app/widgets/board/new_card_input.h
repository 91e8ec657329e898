#pragma once

#include <QWidget>

class QLineEdit;
class TextButton;
class ThemeState;

// The one new-card input of a board: a framed field with the hint "카드 제목..." and under it
// "추가" and "취소". The board moves it to whichever column adds a card; its text goes along.
// Enter in the field and "추가" submit; "취소" cancels; nothing else closes it.
class NewCardInput final : public QWidget {
    Q_OBJECT
public:
    explicit NewCardInput(const ThemeState &theme, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

signals:
    void submitted();
    void cancelled();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyPalette();

    const ThemeState &m_theme;
    QLineEdit *m_field = nullptr;
    TextButton *m_add = nullptr;
    TextButton *m_cancel = nullptr;
};
