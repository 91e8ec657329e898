#include "kivora_app.h"

#include "controller_bridge.h"
#include "providers/workspace_provider.h"
#include "widgets/loader_view.h"

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int idRole = Qt::UserRole;

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString pageTitleText(const kivora::PageRecord &page)
{
    return page.title.empty() ? QStringLiteral("제목 없음") : fromUtf8(page.title);
}

} // namespace

KivoraApp::KivoraApp(kivora::WorkspaceProvider &provider, QWidget *parent)
    : QWidget(parent), m_provider(provider), m_bridge(new ControllerBridge(provider, this))
{
    setObjectName(QStringLiteral("kivoraApp"));

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("rootStack"));
    m_loaderView = new LoaderView;
    m_workspaceView = createWorkspaceView();
    m_stack->addWidget(m_loaderView);
    m_stack->addWidget(m_workspaceView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connect(m_bridge, &ControllerBridge::changed, this, &KivoraApp::sync);
    sync();
}

void KivoraApp::start()
{
    if (m_started)
        return;
    m_started = true;
    try {
        m_provider.initialize();
    } catch (const std::exception &e) {
        // The controller reports the failures it expects through loadError(); anything else
        // still has to reach the user rather than leave the loader spinning forever.
        m_startError = QString::fromUtf8(e.what());
    }
    sync();
}

QWidget *KivoraApp::createWorkspaceView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("workspaceView"));

    m_workspaceName = new QLabel(view);
    m_workspaceName->setObjectName(QStringLiteral("workspaceName"));
    QFont nameFont = m_workspaceName->font();
    nameFont.setPixelSize(28);
    nameFont.setBold(true);
    m_workspaceName->setFont(nameFont);

    m_notice = new QLabel(view);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWordWrap(true);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->hide();

    m_pageList = new QListWidget(view);
    m_pageList->setObjectName(QStringLiteral("pageList"));
    m_pageList->setUniformItemSizes(true);

    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(12);
    layout->addWidget(m_workspaceName);
    layout->addWidget(m_notice);
    layout->addWidget(m_pageList, 1);
    return view;
}

void KivoraApp::sync()
{
    const std::optional<std::string> &loadError = m_provider.loadError();
    applyLook();
    if (m_startError || loadError) {
        m_loaderView->setError(QStringLiteral("작업 공간을 열 수 없습니다\n\n%1")
                                   .arg(m_startError ? *m_startError : fromUtf8(*loadError)));
        m_stack->setCurrentWidget(m_loaderView);
        return;
    }
    if (m_provider.isLoading()) {
        m_stack->setCurrentWidget(m_loaderView);
        return;
    }

    const QString name = fromUtf8(m_provider.store().workspaceName);
    if (m_workspaceName->text() != name)
        m_workspaceName->setText(name);
    syncNotice();
    syncPages();
    m_stack->setCurrentWidget(m_workspaceView);
}

// The stored setting decides, or the desktop when it says neither "dark" nor "light". Qt 6.4
// has no colour-scheme query, so the desktop's look is read from its window colour.
void KivoraApp::applyLook()
{
    const bool desktopIsDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    const Look look = lookFor(m_provider.store().settings.theme, desktopIsDark);
    m_loaderView->setLook(look);
    if (look == m_look && testAttribute(Qt::WA_SetPalette))
        return;
    m_look = look;
    const AppColors &colors = colorsOf(look);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.windowBackground);
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::WindowText, colors.primaryText);
    palette.setColor(QPalette::Text, colors.primaryText);
    palette.setColor(QPalette::PlaceholderText, colors.hintText);
    palette.setColor(QPalette::Highlight, colors.accent);
    setPalette(palette);
    setAutoFillBackground(true);
}

void KivoraApp::syncNotice()
{
    QStringList lines;
    if (const auto &unreadable = m_provider.unreadableDocument()) {
        lines << QStringLiteral(
                     "저장된 작업 공간을 읽을 수 없어 기본 작업 공간으로 시작했습니다: %1")
                     .arg(fromUtf8(unreadable->reason));
        if (!unreadable->backupPath.empty())
            lines << QStringLiteral("원래 문서는 %1 에 보관했습니다.")
                         .arg(fromUtf8(unreadable->backupPath));
        else
            lines << QStringLiteral("원래 문서를 보관하지 못했습니다: %1")
                         .arg(fromUtf8(unreadable->backupError));
    }
    if (const auto &saveError = m_provider.lastSaveError())
        lines << QStringLiteral("저장하지 못했습니다: %1").arg(fromUtf8(*saveError));

    m_notice->setText(lines.join(u'\n'));
    m_notice->setVisible(!lines.isEmpty());
}

void KivoraApp::syncPages()
{
    // Rows are kept by page id and only moved, added or dropped, so the selection and the
    // scroll position survive every re-sync.
    QHash<QString, QListWidgetItem *> byId; // filled only once the order differs
    int row = 0;
    for (const auto &[id, page] : m_provider.store().pages) {
        const QString key = fromUtf8(id);
        QListWidgetItem *item = m_pageList->item(row);
        if (!item || item->data(idRole).toString() != key) {
            if (byId.isEmpty())
                for (int i = row; i < m_pageList->count(); ++i)
                    byId.insert(m_pageList->item(i)->data(idRole).toString(), m_pageList->item(i));
            item = byId.take(key);
            if (item) {
                m_pageList->takeItem(m_pageList->row(item));
            } else {
                item = new QListWidgetItem;
                item->setData(idRole, key);
            }
            m_pageList->insertItem(row, item);
        }
        const QString text = pageTitleText(page);
        if (item->text() != text)
            item->setText(text);
        ++row;
    }
    while (m_pageList->count() > row)
        delete m_pageList->takeItem(row);
}
