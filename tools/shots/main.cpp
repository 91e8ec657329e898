// kivora-shots OUTDIR: renders a scripted tour of the application offscreen, in the light and the
// dark look, to numbered PNG files. Dialogs, panels and the slash menu are drawn inside the window
// and show in its picture; a context menu is a window of its own and is drawn over the picture,
// where the user sees it.

#include "calendar/calendar_dates.h"
#include "design/design_element.h"
#include "kivora_app.h"
#include "platform/clock.h"
#include "platform/qt_scheduler.h"
#include "providers/workspace_provider.h"
#include "screens/calendar_screen.h"
#include "screens/main_screen.h"
#include "services/sqlite_preferences_store.h"
#include "theme/app_fonts.h"
#include "theme/theme_state.h"
#include "utils/toast.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/board/board_body.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_header.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"
#include "widgets/calendar/month_grid_view.h"
#include "widgets/calendar/month_picker_dialog.h"
#include "widgets/calendar/schedule_dialog.h"
#include "widgets/calendar/schedule_form_widgets.h"
#include "widgets/calendar/schedule_list.h"
#include "widgets/calendar/time_picker_dialog.h"
#include "widgets/common/color_swatches.h"
#include "widgets/common/icon_button.h"
#include "widgets/design/design_canvas.h"
#include "widgets/design/design_content_widget.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/slash_menu_widget.h"
#include "widgets/emoji_picker.h"
#include "widgets/erd/erd_canvas.h"
#include "widgets/erd/erd_content_widget.h"
#include "widgets/loader_view.h"
#include "widgets/page_type_dialog.h"
#include "widgets/sidebar/page_tree_view.h"
#include "json/reader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

constexpr QSize windowSize(1280, 800);

void settle(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Tour {
public:
    Tour(QString outDir, kivora::WorkspaceProvider &provider, const kivora::Clock &clock)
        : m_outDir(std::move(outDir)), m_provider(provider), m_clock(clock), m_app(provider)
    {
        m_app.resize(windowSize);
        m_app.setAttribute(Qt::WA_DontShowOnScreen);
        m_app.show();
        m_app.start();
        settle();
    }

    void run()
    {
        static const char *const looks[] = {"light", "dark"};
        for (const char *look : looks) {
            setLook(look);
            shoot();
        }
        // The welcome view shows when no page is current: every top-level page in the trash.
        while (!m_provider.rootPages().empty())
            m_provider.archivePage(m_provider.rootPages().front()->id);
        for (const char *look : looks) {
            setLook(look);
            save("welcome", m_app.grab());
        }
    }

private:
    void setLook(const char *look)
    {
        m_provider.setTheme(look);
        settle(ThemeState::transitionMs + 100);
        m_look = QString::fromLatin1(look);
        m_count = 0; // a picture has the same number in both looks
    }

    void shoot()
    {
        loader();
        prepareTree();
        save("main", m_app.grab());
        overlay("page-type-dialog", [this] {
            showPageTypeDialog(m_app.mainScreen(), m_app.theme(), [](kivora::PageType) {});
        });
        // The keyboard's ring on the second kind and the pointer over the fourth.
        overlay("page-type-dialog-keyboard", [this] {
            showPageTypeDialog(m_app.mainScreen(), m_app.theme(), [](kivora::PageType) {});
            // Focus shows only in the active window, which an offscreen one is not by itself.
            QApplication::setActiveWindow(&m_app);
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
            if (auto *option =
                    m_app.findChild<QWidget *>(QStringLiteral("pageTypeOption_design"))) {
                QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
                QCoreApplication::sendEvent(option, &enter);
            }
        });
        overlay("emoji-picker", [this] {
            showEmojiPicker(m_app.mainScreen(), m_app.theme(), [](const QString &) {});
        });
        contextMenu();
        searchPanel();
        toasts();
        overlay("load-confirmation", [this] { emit m_app.mainScreen()->importRequested(); });
        overlay("settings", [this] { emit m_app.mainScreen()->settingsRequested(); });
        boardPage();
        for (kivora::PageType type : {kivora::PageType::erd}) {
            const std::string id = pageOfType(type);
            m_provider.navigateToPage(id);
            settle();
            const std::string_view kind = pageTypeName(type);
            save(QStringLiteral("page-%1").arg(
                     QString::fromUtf8(kind.data(), qsizetype(kind.size()))),
                 m_app.grab());
        }
        diagram();
        designPage();
        calendarPages();
        notePage();
        m_provider.navigateToPage(m_longTitlePage);
        settle();
        save("page-long-title", m_app.grab());
        m_provider.navigateToPage(m_provider.rootPages().front()->id);
        settle();
    }

    // Schedules in this month: a day with one, one with two and one with five, in all five
    // colours, and the three of the dialog's day.
    void makeSchedules()
    {
        const kivora::LocalDate month = kivora::firstOfMonth(kivora::today(m_clock));
        const auto add = [&](int day, const char *title, std::int64_t color,
                             std::optional<kivora::TimeOfDay> start = {},
                             std::optional<kivora::TimeOfDay> end = {}) {
            kivora::CalendarSchedule s;
            s.id = std::to_string(m_clock.epochMicros() / 1000 + ++m_scheduleCount);
            s.title = title;
            s.colorIndex = color;
            s.startTime = start;
            s.endTime = end;
            m_provider.addCalendarSchedule(kivora::_dateKey({month.year, month.month, day}),
                                           kivora::json::parse(s.toJsonText()).asObject());
        };
        add(4, "치과 예약", 3, kivora::TimeOfDay{15, 0});
        add(11, "팀 점심", 1, kivora::TimeOfDay{12, 0});
        add(11, "Design review 디자인 리뷰", 4);
        add(18, "스프린트 계획", 0, kivora::TimeOfDay{9, 30}, kivora::TimeOfDay{10, 30});
        add(18, "1:1 미팅", 1, kivora::TimeOfDay{11, 0});
        add(18, "고객 통화", 2, kivora::TimeOfDay{14, 0});
        add(18, "코드 리뷰", 3);
        add(18, "회고 🎉", 4, kivora::TimeOfDay{17, 0});
        add(25, "월간 보고", 2, kivora::TimeOfDay{10, 0}, kivora::TimeOfDay{11, 30});
        add(25, "워크숍 준비", 0);
        add(25, "저녁 약속", 3, kivora::TimeOfDay{19, 0});
        m_scheduleDay = {month.year, month.month, 25};
        m_selectedDay = {month.year, month.month, 11};
    }

    // The calendar with a selected day, its month and year pickers, a day's dialog with a
    // half-filled form, the time picker over it and the delete question.
    void calendarPages()
    {
        if (!m_schedulesMade) {
            m_schedulesMade = true;
            makeSchedules();
        }
        m_provider.navigateToCalendar();
        settle();
        CalendarScreen *calendar = m_app.mainScreen()->calendar();
        if (!calendar)
            return;
        const QRect day = calendar->grid()->cellRect(m_selectedDay);
        click(calendar->grid(), day);
        save("calendar", m_app.grab());

        calendar->_showMonthPicker();
        settle();
        MonthPickerDialog *picker = calendar->monthPicker();
        if (!picker)
            return;
        save("calendar-month-picker", m_app.grab());
        click(picker->view(), picker->view()->partRect(MonthPickerView::Part::header));
        save("calendar-year-picker", m_app.grab());
        picker->reject();
        settle();

        calendar->_showScheduleModal(m_scheduleDay);
        settle();
        ScheduleDialog *dialog = calendar->scheduleDialog();
        if (!dialog)
            return;
        if (auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("scheduleTitleField")))
            type(title, QStringLiteral("디자인 리뷰"));
        if (auto *start = dialog->findChild<TimeField *>(QStringLiteral("scheduleStart"))) {
            click(start->button(), start->button()->rect());
            if (TimePickerDialog *time = dialog->timePicker()) {
                time->hourField()->setValue(14);
                time->minuteField()->setValue(0);
                time->accept();
                settle();
            }
        }
        if (auto *colors = dialog->findChild<ColorSwatches *>(QStringLiteral("scheduleColors")))
            click(colors, colors->swatchRect(2));
        if (auto *chips = dialog->findChild<ReminderChips *>(QStringLiteral("scheduleReminders")))
            click(chips, chips->chipRect(0));
        settle(200); // the chip's fill animates over 150 ms
        save("schedule-dialog", m_app.grab());

        if (auto *end = dialog->findChild<TimeField *>(QStringLiteral("scheduleEnd"))) {
            click(end->button(), end->button()->rect());
            if (TimePickerDialog *time = dialog->timePicker()) {
                save("schedule-time-picker", m_app.grab());
                time->reject();
                settle();
            }
        }
        click(dialog->list()->deleteButton(0), dialog->list()->deleteButton(0)->rect());
        QDialog *question = nullptr;
        for (QDialog *d : m_app.findChildren<QDialog *>(QStringLiteral("scheduleDeleteDialog")))
            if (d->isVisible())
                question = d;
        if (question) {
            save("schedule-delete-confirm", m_app.grab());
            question->reject();
            settle();
        }
        dialog->reject();
        settle();
        m_provider.navigateToPage(m_provider.rootPages().front()->id);
        settle();
    }

    // Blocks of the given kinds and texts at the end of a page.
    template <std::size_t N>
    void addBlocks(const std::string &pageId,
                   const std::pair<kivora::BlockType, const char *> (&blocks)[N])
    {
        for (const auto &[type, text] : blocks) {
            const std::string id = m_provider.createBlock(pageId).id;
            m_provider.convertBlockType(id, type);
            m_provider.updateBlockText(id, text);
        }
    }

    // A note with a block of every kind.
    void makeNotePage()
    {
        m_notePage = m_provider.createPage(kivora::PageType::note).id;
        m_provider.updatePageTitle(m_notePage, "블록 모음");
        m_provider.updatePageIcon(m_notePage, "🧱");
        const std::pair<kivora::BlockType, const char *> blocks[] = {
            {kivora::BlockType::heading1, "제목 1"},
            {kivora::BlockType::text, "본문 텍스트입니다. Kivora는 블록으로 글을 씁니다."},
            {kivora::BlockType::heading2, "할 일"},
            {kivora::BlockType::todo, "디자인 검토"},
            {kivora::BlockType::todo, "릴리스 노트 쓰기"},
            {kivora::BlockType::bullet, "글머리 기호 항목"},
            {kivora::BlockType::numbered, "번호 목록 항목"},
            {kivora::BlockType::heading3, "소제목"},
            {kivora::BlockType::quote, "좋은 도구는 손에 익어 사라진다."},
            {kivora::BlockType::callout, "팁: / 를 입력하면 블록 타입을 고를 수 있습니다."},
            {kivora::BlockType::code, "const answer = 42;\nconsole.log(answer);"},
            {kivora::BlockType::divider, ""},
            {kivora::BlockType::toggle, ""},
            {kivora::BlockType::text, ""},
        };
        addBlocks(m_notePage, blocks);
        m_provider.toggleTodo(m_provider.store().pages.find(m_notePage)->blockIds[3]);

        // A title longer than a line, under the note: the field wraps it and the breadcrumb
        // shows its beginning.
        m_longTitlePage = m_provider.createPage(kivora::PageType::note, m_notePage).id;
        m_provider.updatePageTitle(m_longTitlePage,
                                   "2026년 하반기 제품 로드맵 검토 회의록과 팀별 후속 조치, "
                                   "일정 조율 및 다음 분기 우선순위 정리");
        const std::string first = m_provider.createBlock(m_longTitlePage).id;
        m_provider.updateBlockText(first, "제목이 길면 여러 줄로 나뉘어 처음부터 보입니다.");
        m_provider.createBlock(m_longTitlePage);
    }

    // A board of four columns: cards with emoji, one without a title, cards whose pages have
    // blocks, and a column longer than the window.
    void makeBoard()
    {
        const std::string board = pageOfType(kivora::PageType::board);
        m_provider.createBoardColumn(board);
        const std::vector<kivora::BlockModel> columns = m_provider.getBoardColumns(board);
        m_provider.updateBlockText(columns[3].id, "검토");
        const auto card = [&](std::size_t column, const char *title, const char *emoji = "") {
            const kivora::BlockModel made =
                m_provider.createBoardCard(board, columns[column].id, title);
            if (*emoji)
                m_provider.updateBoardCardEmoji(made.id, emoji);
            return made;
        };
        static const char *const backlog[] = {
            "온보딩 화면 문구 다듬기",
            "Release notes for 2.4",
            "검색 결과에 스니펫 보여주기",
            "다크 모드 대비 점검",
            "Crash on import of an empty file",
            "단축키 도움말",
            "설정 화면 정리",
            "Sync icon in the sidebar",
            "캘린더 주간 보기",
            "Export to Markdown",
            "카드 색상 라벨",
            "오프라인 안내 문구",
        };
        card(0, "로드맵 초안 쓰기", "📝");
        card(0, "");
        for (const char *title : backlog)
            card(0, title);
        const kivora::BlockModel design = card(1, "보드 화면 디자인", "🎨");
        card(1, "Drag and drop between columns");
        card(1, "카드 창에서 블록 편집", "🚀");
        card(2, "저장 버튼", "✅");
        card(2, "");
        card(3, "접근성 검토 — 키보드만으로 보드 사용하기", "🧠");
        const std::string cardPage = *design.linkedPageId;
        const std::pair<kivora::BlockType, const char *> blocks[] = {
            {kivora::BlockType::heading2, "목표"},
            {kivora::BlockType::text, "컬럼 사이로 카드를 끌어 옮기고, 카드를 눌러 바로 씁니다."},
            {kivora::BlockType::todo, "색과 그림자 정하기"},
            {kivora::BlockType::todo, "다크 모드 확인"},
            {kivora::BlockType::bullet, "카드 너비 244, 컬럼 260"},
        };
        addBlocks(cardPage, blocks);
        m_provider.createBlock(*card(2, "문서 링크 모음", "📌").linkedPageId);
    }

    // The board, a card being dragged over the next column, the card window and its emoji
    // picker.
    void boardPage()
    {
        m_provider.navigateToPage(pageOfType(kivora::PageType::board));
        settle();
        save("board", m_app.grab());
        auto *body = m_app.findChild<BoardBody *>(QStringLiteral("boardBody"));
        if (!body || body->columnCount() < 3)
            return;

        CardListView *cards = body->column(1)->cardList();
        const QPoint grab = cards->cardRect(1).topLeft() + QPoint(60, 14);
        const BoardColumn *target = body->column(2);
        const QPoint over =
            cards->mapFromGlobal(target->mapToGlobal(QPoint(120, target->height() - 30)));
        mouse(cards, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        mouse(cards, QEvent::MouseMove, grab + QPoint(0, 10), Qt::LeftButton);
        mouse(cards, QEvent::MouseMove, over, Qt::LeftButton);
        settle();
        save("board-drag", m_app.grab());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(cards, &escape);
        mouse(cards, QEvent::MouseButtonRelease, over, Qt::NoButton);
        settle();

        // The first card of the second column: the one with a few blocks.
        mouse(cards, QEvent::MouseButtonPress, cards->cardRect(0).center(), Qt::LeftButton);
        mouse(cards, QEvent::MouseButtonRelease, cards->cardRect(0).center(), Qt::NoButton);
        settle(200);
        CardModal *modal = body->cardModal();
        if (!modal)
            return;
        save("card-modal", m_app.grab());
        modal->header()->emojiButton()->click();
        settle(200);
        save("card-emoji-picker", m_app.grab());
        for (QDialog *dialog : m_app.findChildren<QDialog *>(QStringLiteral("emojiPicker")))
            dialog->reject();
        settle();
        modal->reject();
        settle();
    }

    // A drawing of every kind of element: a card with rounded corners and a title, shapes, a
    // line and a hidden element that only the layers list shows.
    void makeDesign()
    {
        const auto element = [](const char *type, const char *name, double x, double y, double w,
                                double h, std::uint32_t fill, std::uint32_t stroke) {
            kivora::DesignElement e;
            e.id = std::string("el_shot_") + name;
            e.type = type;
            e.name = name;
            e.x = x;
            e.y = y;
            e.width = w;
            e.height = h;
            e.fillColorValue = fill;
            e.strokeColorValue = stroke;
            return e;
        };
        std::vector<kivora::DesignElement> elements;
        elements.push_back(element("rect", "카드 배경", 60, 50, 420, 260, 0xFFFFFFFF, 0xFFD1D5DB));
        elements.back().cornerRadius = 16;
        elements.push_back(
            element("rect", "히어로 이미지", 84, 74, 372, 120, 0xFFE3ECFB, 0xFF2F80ED));
        elements.push_back(element("text", "제목", 84, 210, 360, 40, 0xFF1A1A1A, 0xFF1A1A1A));
        elements.back().text = "가볍게 시작하는 워크스페이스";
        elements.back().fontSize = 22;
        elements.back().strokeWidth = 0;
        elements.push_back(element("text", "설명", 84, 250, 360, 40, 0xFF6B7280, 0xFF6B7280));
        elements.back().text = "노트, 보드, 다이어그램과 디자인을 한곳에서. Local-first.";
        elements.back().fontSize = 14;
        elements.back().strokeWidth = 0;
        elements.push_back(element("ellipse", "아바타", 540, 60, 110, 110, 0xFFE3F5E1, 0xFF27AE60));
        elements.push_back(element("ellipse", "배지", 610, 140, 48, 48, 0xFFF2C94C, 0xFFF2994A));
        elements.back().opacity = 0.8;
        elements.push_back(element("line", "연결선", 480, 180, 90, 110, 0, 0xFF2F80ED));
        elements.back().strokeWidth = 3;
        elements.push_back(element("rect", "버튼", 540, 300, 160, 44, 0xFF2F80ED, 0xFF2F80ED));
        elements.back().cornerRadius = 8;
        elements.push_back(element("text", "버튼 글자", 560, 310, 140, 30, 0xFFFFFFFF, 0xFFFFFFFF));
        elements.back().text = "지금 시작하기";
        elements.back().fontSize = 16;
        elements.back().strokeWidth = 0;
        elements.push_back(element("rect", "숨긴 메모", 720, 60, 140, 90, 0xFFFCE4EC, 0xFFEB5757));
        elements.back().visible = false;
        m_provider.updateDesignCanvasData(pageOfType(kivora::PageType::design),
                                          kivora::writeDesignDocument(elements));
    }

    // The drawing; a selected rectangle and a selected line with the properties panel; the text
    // dialog; the whole drawing at 10 %.
    void designPage()
    {
        m_provider.navigateToPage(pageOfType(kivora::PageType::design));
        settle();
        auto *view = m_app.findChild<DesignContentWidget *>(QStringLiteral("designBody"));
        if (!view)
            return;
        view->canvas()->setView({{40, 30}, 1});
        settle();
        save("design", m_app.grab());
        view->select("el_shot_히어로 이미지");
        settle();
        save("design-selected", m_app.grab());
        view->select("el_shot_연결선");
        settle();
        save("design-line-selected", m_app.grab());
        view->select(std::nullopt);
        view->setTool(kivora::DesignTool::text);
        DesignCanvas *canvas = view->canvas();
        const QPoint from = canvas->toWidget({620, 420}).toPoint();
        mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton);
        mouse(canvas, QEvent::MouseMove, from + QPoint(30, 20), Qt::LeftButton);
        mouse(canvas, QEvent::MouseButtonRelease, from + QPoint(30, 20), Qt::NoButton);
        settle(200);
        if (auto *field = m_app.findChild<QLineEdit *>(QStringLiteral("designTextInput"))) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("새 문구"));
            QCoreApplication::sendEvent(field, &commit);
        }
        settle();
        save("design-text-dialog", m_app.grab());
        for (QDialog *dialog : m_app.findChildren<QDialog *>(QStringLiteral("designTextDialog")))
            dialog->reject();
        settle();
        canvas->setView({{300, 250}, 0.1});
        settle();
        save("design-zoomed-out", m_app.grab());
        canvas->setView({});
    }

    void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    // The note with every kind of block, then the slash menu over it: all kinds, then filtered.
    void notePage()
    {
        m_provider.navigateToPage(m_notePage);
        settle();
        save("page-note", m_app.grab());

        auto *editor = m_app.findChild<BlockEditorWidget *>(QStringLiteral("blockEditor"));
        if (!editor)
            return;
        const int last = editor->blockCount() - 1;
        editor->focusBlock(editor->blockIdAt(last));
        BlockTextField *field = editor->itemAt(last)->field();
        type(field, QStringLiteral("/"));
        settle();
        settle();
        save("slash-menu", m_app.grab());
        if (SlashMenuWidget *menu = editor->slashMenu()) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("목록"));
            QCoreApplication::sendEvent(menu->findChild<QLineEdit *>(), &commit);
            settle();
            save("slash-menu-filtered", m_app.grab());
        }
        // Back to an empty block.
        field = editor->itemAt(last)->field();
        field->clear();
        settle();
    }

    // A shop's schema on the diagram page: five tables in several colours, one with many
    // columns, joined by relations of all four kinds, each pair side by side so that every line
    // runs between the cards it joins; then relation mode, a card's menu and the
    // two SQL dialogs. The page is left empty again for the next look.
    void diagram()
    {
        const std::string page = pageOfType(kivora::PageType::erd);
        // Away first, and shown so: a diagram reads its document when its view is made, and the
        // screens see only the last of two navigations in one turn.
        m_provider.navigateToPage(m_notePage);
        settle();
        m_provider.updateErdCanvasData(page, shopDiagram());
        m_provider.navigateToPage(page);
        settle();
        save("erd", m_app.grab());

        // The diagram shown: the one of an earlier diagram page may still wait for its deletion.
        ErdContentWidget *view = nullptr;
        for (ErdContentWidget *shown : m_app.findChildren<ErdContentWidget *>())
            if (shown->isVisible())
                view = shown;
        if (!view)
            return;
        view->setRelationMode(true, "e_users");
        settle();
        save("erd-relation-mode", m_app.grab());
        view->setRelationMode(false);

        ErdCanvas *canvas = view->canvas();
        const QPoint at = canvas->cardPartRect(1, kivora::erd::CardPart::header).center().toPoint();
        view->_showEntityContextMenu(1, canvas->mapToGlobal(at));
        settle();
        if (QMenu *menu = view->openMenu())
            saveWithMenu("erd-entity-menu", menu);

        view->_showSqlConvertFlow();
        settle(200);
        save("erd-sql-select", m_app.grab());
        if (auto *mysql = m_app.findChild<QAbstractButton *>(QStringLiteral("sqlDialect_mysql")))
            mysql->click();
        settle(200);
        save("erd-sql-result", m_app.grab());
        for (QDialog *d : m_app.findChildren<QDialog *>())
            if (d->isVisible())
                d->reject();
        settle();

        m_provider.navigateToPage(m_notePage);
        m_provider.updateErdCanvasData(page, "");
        settle();
    }

    static std::string shopDiagram()
    {
        auto column = [](const char *id, const char *name, const char *type, bool key = false,
                         bool nullable = true, bool foreign = false) {
            return kivora::ErdField{id, name, type, key, foreign, nullable, ""};
        };
        auto table = [](const char *id, const char *name, double x, double y, int colour,
                        std::vector<kivora::ErdField> fields) {
            kivora::ErdEntity e;
            e.id = id;
            e.name = name;
            e.x = x;
            e.y = y;
            e.headerColorIndex = colour;
            e.fields = std::move(fields);
            return e;
        };
        kivora::ErdCanvasData d;
        d.entities = {
            table("e_users", "users", 30, 20, 1,
                  {column("f1", "id", "BIGINT", true, false),
                   column("f2", "email", "VARCHAR(255)", false, false),
                   column("f3", "password_hash", "CHAR(60)", false, false),
                   column("f4", "display_name", "VARCHAR(50)"),
                   column("f5", "phone", "VARCHAR(20)"), column("f6", "birth_date", "DATE"),
                   column("f7", "grade", "ENUM('basic','vip')", false, false),
                   column("f8", "is_active", "BOOLEAN", false, false),
                   column("f9", "created_at", "TIMESTAMP", false, false),
                   column("f10", "updated_at", "TIMESTAMP")}),
            table("e_profiles", "user_profiles", 350, 250, 5,
                  {column("f11", "user_id", "BIGINT", true, false),
                   column("f12", "nickname", "VARCHAR(30)"), column("f13", "bio", "TEXT")}),
            table("e_orders", "orders", 350, 20, 0,
                  {column("f14", "id", "BIGINT", true, false),
                   column("f15", "user_id", "BIGINT", false, false, true),
                   column("f16", "total", "DECIMAL(10,2)", false, false),
                   column("f17", "ordered_at", "TIMESTAMP", false, false)}),
            table("e_products", "products", 680, 20, 2,
                  {column("f18", "id", "BIGINT", true, false),
                   column("f19", "category_id", "INT", false, false, true),
                   column("f20", "name", "VARCHAR(100)", false, false),
                   column("f21", "price", "DECIMAL(10,2)", false, false),
                   column("f22", "stock", "INT")}),
            table("e_categories", "카테고리", 350, 440, 4,
                  {column("f23", "id", "INT", true, false),
                   column("f24", "이름", "VARCHAR(50)", false, false)}),
        };
        d.relations = {
            {"r1", "e_users", "e_profiles", kivora::ErdRelationType::oneToOne},
            {"r2", "e_users", "e_orders", kivora::ErdRelationType::oneToMany},
            {"r3", "e_orders", "e_products", kivora::ErdRelationType::manyToMany},
            {"r4", "e_products", "e_categories", kivora::ErdRelationType::manyToOne},
        };
        return d.toJsonString();
    }

    void type(QWidget *widget, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
    }

    void loader()
    {
        LoaderView view;
        view.setLook(m_look == "dark" ? Look::dark : Look::light);
        view.resize(windowSize);
        save("loader", view.grab());
    }

    // Favourites, an expanded tree with a child and the trash open, once per run.
    void prepareTree()
    {
        if (m_prepared)
            return;
        m_prepared = true;
        const std::string project = m_provider.rootPages().at(1)->id;
        m_provider.toggleFavorite(m_provider.rootPages().front()->id);
        const std::pair<kivora::PageType, const char *> made[] = {
            {kivora::PageType::board, "로드맵 보드"},
            {kivora::PageType::erd, "주문 데이터 모델"},
            {kivora::PageType::design, "랜딩 페이지 시안"}};
        for (const auto &[type, title] : made) {
            m_pages.push_back(m_provider.createPage(type, project).id);
            m_provider.updatePageTitle(m_pages.back(), title);
        }
        const std::string trashed = m_provider.createPage(kivora::PageType::note).id;
        m_provider.updatePageTitle(trashed, "지난 회의록");
        m_provider.archivePage(trashed);
        makeNotePage();
        makeBoard();
        makeDesign();
        m_provider.navigateToPage(m_provider.rootPages().front()->id);
        settle();
        PageTreeView *tree = m_app.findChild<PageTreeView *>();
        click(tree, tree->partRect(SidebarSection::pages, project, PageTreeView::Part::arrow));
        click(tree, tree->sectionHeaderRect(SidebarSection::trash));
        settle();
    }

    void contextMenu()
    {
        PageTreeView *tree = m_app.findChild<PageTreeView *>();
        const QRect row = tree->partRect(SidebarSection::pages, m_provider.rootPages().front()->id);
        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(),
                                tree->mapToGlobal(row.center()));
        QCoreApplication::sendEvent(tree, &event);
        settle();
        QMenu *menu = tree->contextMenu();
        if (menu)
            saveWithMenu("context-menu", menu);
    }

    // The panel over the window: the recent pages, then results, then a query without any.
    void searchPanel()
    {
        emit m_app.mainScreen()->searchRequested();
        settle();
        QLineEdit *field = nullptr;
        for (QLineEdit *candidate : m_app.findChildren<QLineEdit *>(QStringLiteral("searchField")))
            if (candidate->isVisible())
                field = candidate;
        if (!field)
            return;
        save("search-recent", m_app.grab());
        for (const auto &[name, query] : {std::pair{"search-results", "프로젝트"},
                                          std::pair{"search-no-result", "회의실 예약"}}) {
            field->clear();
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(query));
            QCoreApplication::sendEvent(field, &commit);
            settle();
            save(name, m_app.grab());
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &escape);
        settle();
    }

    void toasts()
    {
        showTopRightToast(&m_app, m_app.theme(), ToastType::success, QStringLiteral("저장 완료"),
                          QStringLiteral("저장됐습니다: /home/user/kivora_20261215.json"));
        settle(TopRightToast::enterMs + 100);
        save("toast-success", m_app.grab());
        showTopRightToast(&m_app, m_app.theme(), ToastType::error, QStringLiteral("불러오기 실패"),
                          QStringLiteral("올바른 Kivora 파일이 아닙니다: pages.page_x.createdAt"));
        settle(TopRightToast::enterMs + 100);
        save("toast-error", m_app.grab());
        TopRightToast::current()->dismiss();
        settle(TopRightToast::leaveMs + 100);
    }

    // The window with the modal dialog that `open` opened over it, then dismissed.
    template <class Open> void overlay(const char *name, Open open)
    {
        open();
        settle(200); // the options' hover fades in over 120 ms
        QDialog *dialog = nullptr;
        for (QDialog *d : m_app.findChildren<QDialog *>())
            if (d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        save(name, m_app.grab());
        dialog->reject();
        settle();
    }

    std::string pageOfType(kivora::PageType type) const
    {
        for (const std::string &id : m_pages)
            if (m_provider.store().pages.find(id)->pageType == type)
                return id;
        return {};
    }

    void click(QWidget *widget, const QRect &rect)
    {
        if (rect.isEmpty())
            return;
        const QPointF at = rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
        settle();
    }

    void save(const QString &name, const QPixmap &picture)
    {
        const QString file = QDir(m_outDir).filePath(QStringLiteral("%1-%2-%3.png")
                                                         .arg(++m_count, 2, 10, QLatin1Char('0'))
                                                         .arg(name, m_look));
        if (!picture.save(file))
            std::fprintf(stderr, "kivora-shots: cannot write %s\n", qPrintable(file));
        else
            std::printf("%s\n", qPrintable(file));
    }
    void save(const char *name, const QPixmap &picture)
    {
        save(QString::fromLatin1(name), picture);
    }
    // A popup menu is a window of its own, which grabbing the main window leaves out: it is drawn
    // in where it stands, then closed.
    void saveWithMenu(const char *name, QMenu *menu)
    {
        QPixmap shot = m_app.grab();
        QPainter p(&shot);
        p.drawPixmap(m_app.mapFromGlobal(menu->pos()), menu->grab());
        p.end();
        save(name, shot);
        menu->close();
        settle();
    }

    QString m_outDir;
    kivora::WorkspaceProvider &m_provider;
    const kivora::Clock &m_clock;
    KivoraApp m_app;
    QString m_look;
    bool m_prepared = false;
    std::vector<std::string> m_pages;
    std::string m_notePage;
    std::string m_longTitlePage;
    int m_count = 0;
    bool m_schedulesMade = false;
    int m_scheduleCount = 0;
    kivora::LocalDate m_scheduleDay;
    kivora::LocalDate m_selectedDay;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivora-shots OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "kivora-shots: cannot create %s\n", argv[1]);
        return 1;
    }
    useAppFont();

    QTemporaryDir data;
    kivora::SqlitePreferencesStore preferences(data.path().toStdString() + "/shots.db");
    kivora::SystemClock clock;
    QtScheduler scheduler;
    kivora::WorkspaceProvider provider({preferences, clock, scheduler, data.path().toStdString()});
    {
        Tour tour(outDir, provider, clock);
        tour.run();
    }
    provider.dispose();
    return 0;
}
