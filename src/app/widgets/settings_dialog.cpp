#include "widgets/settings_dialog.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "theme/icons.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "widgets/painted_button.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <vector>

namespace {

constexpr int dialogWidth = 500;
constexpr int bodyPadding = 24;
constexpr int sectionGap = 28;
constexpr int labelToRows = 14;
constexpr int rowLabelWidth = 90;
constexpr int nameFieldWidth = 220;

struct ThemeSegment {
    const char *value;
    const char *objectName;
    QString label;
    Icon icon;
};

const std::array<ThemeSegment, 3> &themeSegments()
{
    static const std::array<ThemeSegment, 3> segments{{
        {"light", "themeSegment_light", QStringLiteral("라이트"), Icon::lightMode},
        {"dark", "themeSegment_dark", QStringLiteral("다크"), Icon::darkMode},
        {"system", "themeSegment_system", QStringLiteral("시스템"), Icon::brightnessAuto},
    }};
    return segments;
}

// Which segment a stored theme selects: anything but exactly "light" or "dark" follows the
// desktop.
std::size_t segmentOf(const std::string &theme)
{
    if (theme == "light")
        return 0;
    if (theme == "dark")
        return 1;
    return 2;
}

// Labels and icons take their colour from the look when it changes; each keeps the colour
// role it was made with.
class ColoredLabels {
public:
    explicit ColoredLabels(const ThemeState &theme) : m_theme(theme) {}
    QLabel *make(const QString &text, const QFont &font, QColor AppColors::*role, QWidget *parent)
    {
        auto *label = new QLabel(text, parent);
        label->setFont(font);
        m_labels.push_back({label, role});
        apply(m_labels.back());
        return label;
    }
    void applyAll()
    {
        for (const Entry &entry : m_labels)
            apply(entry);
    }

private:
    struct Entry {
        QLabel *label;
        QColor AppColors::*role;
    };
    void apply(const Entry &entry) const
    {
        QPalette palette = entry.label->palette();
        palette.setColor(QPalette::WindowText, m_theme.colors().*entry.role);
        entry.label->setPalette(palette);
    }
    const ThemeState &m_theme;
    std::vector<Entry> m_labels;
};

class IconView final : public QWidget {
public:
    IconView(Icon icon, int size, QColor AppColors::*role, const ThemeState &theme,
             QWidget *parent)
        : QWidget(parent), m_icon(icon), m_size(size), m_role(role), m_theme(theme)
    {
        setFixedSize(size + 2, size + 2);
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintIcon(p, m_icon, rect(), m_size, m_theme.colors().*m_role);
    }

private:
    Icon m_icon;
    int m_size;
    QColor AppColors::*m_role;
    const ThemeState &m_theme;
};

class CloseButton final : public PaintedButton {
public:
    CloseButton(const ThemeState &theme, QWidget *parent) : PaintedButton(theme, parent)
    {
        setFixedSize(32, 32);
        setFocusPolicy(Qt::StrongFocus);
        setToolTip(QStringLiteral("닫기"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(p, 6, underMouse());
        paintIcon(p, Icon::close, rect(), 18, colors.secondaryText);
    }
};

// One segment of the look choice. The group draws the shared outline; a segment draws its
// fill, icon and text, and its own divider on the left.
class SegmentButton final : public PaintedButton {
public:
    SegmentButton(const ThemeSegment &segment, std::size_t index, const ThemeState &theme,
                  QWidget *parent)
        : PaintedButton(theme, parent), m_segment(segment), m_index(index)
    {
        setObjectName(QString::fromLatin1(segment.objectName));
        setText(segment.label);
        setCheckable(true);
        setAutoExclusive(false);
        setFocusPolicy(Qt::StrongFocus);
        setFont(appFont(13, 500));
        setFixedHeight(34);
        setMinimumWidth(QFontMetrics(font()).horizontalAdvance(segment.label) + 14 + 6 + 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Corners of the outer segments follow the group's rounded outline.
        const qreal r = 8;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        if (m_index == 0 || m_index == 2) {
            shape.addRoundedRect(box, r, r);
            const QRectF square = m_index == 0 ? box.adjusted(box.width() / 2, 0, 0, 0)
                                               : box.adjusted(0, 0, -box.width() / 2, 0);
            QPainterPath squarePath;
            squarePath.addRect(square);
            shape = shape.united(squarePath);
        } else {
            shape.addRect(box);
        }
        if (isChecked())
            p.fillPath(shape, colors.segmentSelectedBg);
        else if (underMouse())
            p.fillPath(shape, colors.buttonHoverBg);
        if (showsFocusRing())
            p.strokePath(shape, QPen(colors.accent, 1.5));
        if (m_index > 0) {
            p.setPen(QPen(colors.segmentBorder, 1));
            p.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
        }

        const QColor ink = isChecked() ? colors.accent : colors.primaryText;
        const QFontMetrics metrics(font());
        const int contentWidth = 14 + 6 + metrics.horizontalAdvance(text());
        const int left = (width() - contentWidth) / 2;
        paintIcon(p, m_segment.icon, QRectF(left, 0, 14, height()), 14, ink);
        p.setFont(font());
        p.setPen(ink);
        p.drawText(QRect(left + 20, 0, width() - left - 20, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    const ThemeSegment &m_segment;
    std::size_t m_index;
};

class SegmentGroup final : public QWidget {
public:
    SegmentGroup(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("themeSegments"));
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_theme.colors().segmentBorder, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    const ThemeState &m_theme;
};

// The name field: filled, a thin outline that turns into the accent while focused.
class NameField final : public QLineEdit {
public:
    NameField(const ThemeState &theme, QWidget *parent) : QLineEdit(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("workspaceNameField"));
        setFrame(false);
        setFont(appFont(13));
        setFixedSize(nameFieldWidth, 34);
        setTextMargins(8, 0, 8, 0);
        applyColors();
        connect(&theme, &ThemeState::changed, this, &NameField::applyColors);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            const AppColors &colors = m_theme.colors();
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal width = hasFocus() ? 1.5 : 1;
            const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2,
                                                       -width / 2);
            p.setBrush(colors.nameFieldFill);
            p.setPen(QPen(hasFocus() ? colors.accent : colors.nameFieldBorder, width));
            p.drawRoundedRect(box, 6, 6);
        }
        QLineEdit::paintEvent(event);
    }

private:
    void applyColors()
    {
        const AppColors &colors = m_theme.colors();
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, colors.primaryText);
        palette.setColor(QPalette::Highlight, colors.accent);
        palette.setColor(QPalette::HighlightedText, colors.onAccent);
        setPalette(palette);
        update();
    }

    const ThemeState &m_theme;
};

class Divider final : public QWidget {
public:
    Divider(const ThemeState &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setFixedHeight(1);
        connect(&theme, &ThemeState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), m_theme.colors().panelDivider);
    }

private:
    const ThemeState &m_theme;
};

class SettingsDialog final : public QDialog {
public:
    SettingsDialog(ControllerBridge &bridge, const ThemeState &theme, QWidget *parent)
        : QDialog(parent), m_bridge(bridge), m_theme(theme), m_labels(theme)
    {
        setObjectName(QStringLiteral("settingsDialog"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("설정"));
        setModal(true);
        setFixedWidth(dialogWidth);
        setAutoFillBackground(true);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addLayout(buildHeader());
        layout->addWidget(new Divider(theme, this));
        layout->addWidget(buildBody());

        applyColors();
        connect(&theme, &ThemeState::changed, this, &SettingsDialog::applyColors);
        connect(&bridge, &ControllerBridge::changed, this, &SettingsDialog::sync);
        sync();
    }

private:
    QHBoxLayout *buildHeader()
    {
        auto *header = new QHBoxLayout;
        header->setContentsMargins(bodyPadding, 14, 14, 14);
        header->setSpacing(8);
        header->addWidget(new IconView(Icon::settings, 18, &AppColors::accent, m_theme, this));
        QLabel *title =
            m_labels.make(QStringLiteral("설정"), appFont(17, 700), &AppColors::primaryText, this);
        title->setObjectName(QStringLiteral("settingsTitle"));
        header->addWidget(title);
        header->addStretch();
        auto *close = new CloseButton(m_theme, this);
        close->setObjectName(QStringLiteral("settingsCloseButton"));
        connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
        header->addWidget(close);
        return header;
    }

    QWidget *buildBody()
    {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("settingsBody"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget(scroll);
        content->setAutoFillBackground(false);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
        column->setSpacing(0);

        addSectionLabel(column, QStringLiteral("외관"));
        column->addLayout(row(Icon::palette, QStringLiteral("테마"), buildSegments()));
        column->addSpacing(sectionGap);

        addSectionLabel(column, QStringLiteral("워크스페이스"));
        m_nameField = new NameField(m_theme, content);
        m_nameField->setText(toQString(m_bridge.provider().store().workspaceName));
        connect(m_nameField, &QLineEdit::returnPressed, this, [this] {
            m_bridge.provider().updateWorkspaceName(m_nameField->text().toStdString());
        });
        column->addLayout(row(Icon::edit, QStringLiteral("이름"), m_nameField));
        column->addSpacing(sectionGap);

        addSectionLabel(column, QStringLiteral("정보"));
        QString version = QApplication::applicationVersion();
        if (version.isEmpty())
            version = QStringLiteral("1.0.0");
        QLabel *versionText =
            m_labels.make(version, appFont(13), &AppColors::secondaryText, content);
        versionText->setObjectName(QStringLiteral("settingsVersion"));
        column->addLayout(row(Icon::info, QStringLiteral("버전"), versionText));
        column->addSpacing(8);
        QLabel *storeText = m_labels.make(QStringLiteral("로컬 (SQLite)"), appFont(13),
                                          &AppColors::secondaryText, content);
        storeText->setObjectName(QStringLiteral("settingsStorage"));
        column->addLayout(row(Icon::storage, QStringLiteral("저장 방식"), storeText));
        column->addStretch();

        scroll->setWidget(content);
        m_body = scroll;
        return scroll;
    }

    // Tall enough for everything; it scrolls only when the window is shorter than that. Measured
    // once shown, when every label has its final font.
    void fitBody()
    {
        ensurePolished();
        const int wanted = m_body->widget()->sizeHint().height();
        const QWidget *window = parentWidget();
        const int room = window ? window->height() - 120 : wanted;
        m_body->setFixedHeight(std::max(120, std::min(wanted, room)));
    }

    QWidget *buildSegments()
    {
        auto *group = new SegmentGroup(m_theme, this);
        auto *layout = new QHBoxLayout(group);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const auto &segments = themeSegments();
        for (std::size_t i = 0; i < segments.size(); ++i) {
            auto *button = new SegmentButton(segments[i], i, m_theme, group);
            m_segments[i] = button;
            layout->addWidget(button);
            // A click on the selected segment keeps it selected and stores nothing.
            connect(button, &QAbstractButton::clicked, this, [this, i] {
                const std::string value = themeSegments()[i].value;
                if (segmentOf(m_bridge.provider().store().settings.theme) != i)
                    m_bridge.provider().setTheme(value);
                sync();
            });
        }
        return group;
    }

    void addSectionLabel(QVBoxLayout *column, const QString &text)
    {
        QFont font = appFont(11, 600);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        column->addWidget(
            m_labels.make(text.toUpper(), font, &AppColors::sidebarSecondaryText, this));
        column->addSpacing(labelToRows);
    }

    QHBoxLayout *row(Icon icon, const QString &label, QWidget *control)
    {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(0);
        row->addWidget(new IconView(icon, 15, &AppColors::sidebarSecondaryText, m_theme, this));
        row->addSpacing(8);
        QLabel *text = m_labels.make(label, appFont(13), &AppColors::sidebarText, this);
        text->setFixedWidth(rowLabelWidth);
        row->addWidget(text);
        row->addWidget(control);
        row->addStretch();
        return row;
    }

    // Only the look choice follows the controller; the name field keeps what the user typed.
    void sync()
    {
        const std::size_t selected = segmentOf(m_bridge.provider().store().settings.theme);
        for (std::size_t i = 0; i < m_segments.size(); ++i)
            m_segments[i]->setChecked(i == selected);
    }

    void applyColors()
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, m_theme.colors().dialogBackground);
        setPalette(palette);
        m_labels.applyAll();
    }

    ControllerBridge &m_bridge;
    const ThemeState &m_theme;
    ColoredLabels m_labels;
    std::array<SegmentButton *, 3> m_segments{};
    NameField *m_nameField = nullptr;
    QScrollArea *m_body = nullptr;
};

} // namespace

void showSettingsDialog(QWidget *from, ControllerBridge &bridge, const ThemeState &theme)
{
    auto *dialog = new SettingsDialog(bridge, theme, from ? from->window() : nullptr);
    dialog->open();
}
