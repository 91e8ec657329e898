#include "utils/file_flows.h"

#include "controller_bridge.h"
#include "json/format_error.h"
#include "platform/file_dialogs.h"
#include "providers/workspace_provider.h"
#include "theme/theme_state.h"
#include "utils/text.h"
#include "utils/toast.h"
#include "widgets/common/painted_button.h"
#include "widgets/common/themed_dialog.h"
#include "widgets/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Errors carry a path or a reason worth reading; they stay longer than a confirmation.
constexpr auto errorToastDuration = 6s;

bool onScreen(const QPointer<QWidget> &window)
{
    return window && window->isVisible();
}

void showError(QWidget *window, const ThemeState &theme, const QString &title,
               const QString &message)
{
    showTopRightToast(window, theme, ToastType::error, title, message, errorToastDuration);
}

// The system's reason, in Korean where it is one a user meets with files.
QString reasonText(const std::string &reason)
{
    static const std::pair<int, const char *> known[] = {
        {EACCES, "권한이 없습니다"},
        {EPERM, "권한이 없습니다"},
        {ENOENT, "파일이나 폴더가 없습니다"},
        {ENOTDIR, "폴더가 없습니다"},
        {EISDIR, "파일이 아닌 폴더입니다"},
        {ENOSPC, "디스크 공간이 부족합니다"},
        {EDQUOT, "디스크 할당량을 넘었습니다"},
        {EROFS, "읽기 전용 위치입니다"},
        {ENAMETOOLONG, "파일 이름이 너무 깁니다"},
        {EIO, "입출력 오류가 났습니다"},
    };
    for (const auto &[code, text] : known)
        if (reason == std::strerror(code))
            return QString::fromUtf8(text);
    return toQString(reason);
}

// "파일을 쓸 수 없습니다: /path (권한이 없습니다)" from a file error's "cannot write /path:
// Permission denied"; an error of another shape is shown as it is.
QString fileErrorText(const kivora::FileError &error, const QString &lead)
{
    const std::string what = error.what();
    for (const char *verb : {"cannot write ", "cannot open ", "cannot read "}) {
        if (what.rfind(verb, 0) != 0)
            continue;
        const std::string rest = what.substr(std::strlen(verb));
        const std::size_t colon = rest.rfind(": ");
        if (colon == std::string::npos)
            break;
        return QStringLiteral("%1: %2 (%3)")
            .arg(lead, toQString(rest.substr(0, colon)), reasonText(rest.substr(colon + 2)));
    }
    return QStringLiteral("%1: %2").arg(lead, toQString(what));
}

// Names the value that broke the reading, or what is wrong with the document as a whole.
QString formatErrorText(const kivora::json::FormatError &error)
{
    const QString lead = QStringLiteral("올바른 Kivora 파일이 아닙니다");
    if (!error.path().empty())
        return QStringLiteral("%1: %2").arg(lead, toQString(error.path()));
    if (error.reason().rfind("expected an object", 0) == 0)
        return QStringLiteral("%1: 최상위 값이 객체가 아닙니다").arg(lead);
    return QStringLiteral("%1: JSON 형식이 아닙니다").arg(lead);
}

// A dialog button that is only its text: the accent marks the one that goes ahead.
class DialogTextButton final : public PaintedButton {
public:
    DialogTextButton(const QString &text, bool accent, const ThemeState &theme, QWidget *parent)
        : PaintedButton(theme, parent), m_accent(accent)
    {
        setText(text);
        setFocusPolicy(Qt::StrongFocus);
        setFont(textFont(TextRole::dialogButton));
        setFixedSize(QFontMetrics(font()).horizontalAdvance(text) + 32, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &colors = theme().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBackdrop(p, 8, underMouse() || isDown());
        p.setFont(font());
        p.setPen(m_accent ? colors.accent : colors.secondaryText);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_accent;
};

// Asks "데이터 불러오기"; `onYes` runs only when the user chose "불러오기".
void askToLoad(QWidget *window, const ThemeState &theme, std::function<void()> onYes)
{
    auto *dialog = new ThemedDialog(window, theme);
    dialog->setObjectName(QStringLiteral("loadConfirmDialog"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ThemedLabel *title = dialog->makeTitle(QStringLiteral("데이터 불러오기"));
    title->setObjectName(QStringLiteral("loadConfirmTitle"));
    layout->addWidget(title);
    layout->addSpacing(16);

    auto *text = new ThemedLabel(
        QStringLiteral("현재 워크스페이스의 모든 데이터가 대체됩니다.\n계속하시겠습니까?"),
        textFont(TextRole::bodyMedium), &AppColors::secondaryText, theme, dialog);
    text->setObjectName(QStringLiteral("loadConfirmText"));
    text->setMinimumWidth(300);
    layout->addWidget(text);
    layout->addSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    auto *cancel = new DialogTextButton(QStringLiteral("취소"), false, theme, dialog);
    cancel->setObjectName(QStringLiteral("loadConfirmCancel"));
    auto *load = new DialogTextButton(QStringLiteral("불러오기"), true, theme, dialog);
    load->setObjectName(QStringLiteral("loadConfirmAccept"));
    buttons->addWidget(cancel);
    buttons->addWidget(load);
    layout->addLayout(buttons);

    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(load, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::finished, dialog, [onYes = std::move(onYes)](int result) {
        if (result == QDialog::Accepted)
            onYes();
    });
    // Replacing everything is the risky answer: the keyboard starts on "취소".
    dialog->setInitialFocus(cancel);
    dialog->open();
}

} // namespace

void exportWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    // The native dialog runs its own event loop: the window may be gone when it returns.
    const QPointer<QWidget> guard(window);
    try {
        const std::optional<std::string> path = bridge.provider().exportToJsonFile();
        if (path && onScreen(guard))
            showTopRightToast(guard, theme, ToastType::success, QStringLiteral("저장 완료"),
                              QStringLiteral("저장됐습니다: ") + toQString(*path));
    } catch (const kivora::FileError &e) {
        if (onScreen(guard))
            showError(guard, theme, QStringLiteral("저장 실패"),
                      fileErrorText(e, QStringLiteral("파일을 쓸 수 없습니다")));
    } catch (const std::exception &e) {
        if (onScreen(guard))
            showError(guard, theme, QStringLiteral("저장 실패"),
                      QStringLiteral("파일로 내보내지 못했습니다: ") + toQString(e.what()));
    }
}

void importWorkspace(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    if (!window)
        return;
    const QPointer<QWidget> guard(window);
    askToLoad(window, theme, [guard, &bridge, &theme] {
        if (!onScreen(guard))
            return;
        try {
            if (bridge.provider().importFromJsonFile() && onScreen(guard))
                showTopRightToast(guard, theme, ToastType::success,
                                  QStringLiteral("불러오기 완료"),
                                  QStringLiteral("데이터를 불러왔습니다"), 2s);
        } catch (const kivora::json::FormatError &e) {
            if (onScreen(guard))
                showError(guard, theme, QStringLiteral("불러오기 실패"), formatErrorText(e));
        } catch (const kivora::FileError &e) {
            if (onScreen(guard))
                showError(guard, theme, QStringLiteral("불러오기 실패"),
                          fileErrorText(e, QStringLiteral("파일을 읽을 수 없습니다")));
        } catch (const std::exception &e) {
            if (onScreen(guard))
                showError(guard, theme, QStringLiteral("불러오기 실패"),
                          QStringLiteral("파일을 불러오지 못했습니다: ") + toQString(e.what()));
        }
    });
}

void reportDataProblems(QWidget *window, ControllerBridge &bridge, const ThemeState &theme)
{
    if (!window)
        return;
    kivora::WorkspaceProvider &provider = bridge.provider();
    if (const auto &unreadable = provider.unreadableDocument()) {
        const QString message =
            unreadable->backupPath.empty()
                ? QStringLiteral("저장된 데이터를 읽을 수 없었고 백업하지도 못했습니다: ") +
                      toQString(unreadable->backupError)
                : QStringLiteral("저장된 데이터를 읽을 수 없어 백업했습니다: ") +
                      toQString(unreadable->backupPath);
        showError(window, theme, QStringLiteral("불러오기 실패"), message);
    }

    // Auto-saves retry every change; one toast per run of failures is enough.
    auto reported = std::make_shared<std::optional<std::string>>();
    QObject::connect(&bridge, &ControllerBridge::changed, window,
                     [window, &provider, &theme, reported] {
                         const std::optional<std::string> &error = provider.lastSaveError();
                         if (error && !*reported && window->isVisible())
                             showError(window, theme, QStringLiteral("저장 실패"),
                                       QStringLiteral("데이터를 저장하지 못했습니다: ") +
                                           toQString(*error));
                         *reported = error;
                     });
}
