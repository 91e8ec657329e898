/*
 * Fills the tour's board page with sample cards, then photographs it at rest, in the middle of a
 * drag, with a card's window open and with the emoji picker over that window. make() has to run
 * before shoot(), which finds cards by their place: in the second column, index 0 is the card with
 * blocks and index 1 is the one dragged. The widgets are driven by synthetic mouse and key events,
 * with settle() before a grab so that the picture shows their result.
 */
#include "families.h"
#include "tour.h"

#include "widgets/board/board_body.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_header.h"
#include "widgets/board/card_list_view.h"
#include "widgets/board/card_modal.h"
#include "widgets/common/icon_button.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>

// A board of four columns: cards with emoji, one without a title, cards whose pages have blocks,
// and a column longer than the window.
void BoardShots::make()
{
    kivora::WorkspaceProvider &provider = m_tour.provider();
    const std::string board = m_tour.pageOfType(kivora::PageType::board);
    provider.createBoardColumn(board);
    // Read after the new column is added, because index 3 below needs a fourth entry.
    const std::vector<kivora::BlockModel> columns = provider.getBoardColumns(board);
    provider.updateBlockText(columns[3].id, "검토");
    const auto card = [&](std::size_t column, const char *title, const char *emoji = "") {
        const kivora::BlockModel made = provider.createBoardCard(board, columns[column].id, title);
        // The default emoji is an empty string, not null, so looking at its first character is
        // enough; a null pointer must not be passed.
        if (*emoji)
            provider.updateBoardCardEmoji(made.id, emoji);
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
    // Twelve titles and the two cards above give this column fourteen cards, which makes it
    // outgrow the window.
    for (const char *title : backlog)
        card(0, title);
    const kivora::BlockModel design = card(1, "보드 화면 디자인", "🎨");
    card(1, "Drag and drop between columns");
    card(1, "카드 창에서 블록 편집", "🚀");
    card(2, "저장 버튼", "✅");
    card(2, "");
    card(3, "접근성 검토 — 키보드만으로 보드 사용하기", "🧠");
    // Blocks go on the page the card links to, not on the card itself, so the id is taken from the
    // optional link.
    const std::string cardPage = *design.linkedPageId;
    const std::pair<kivora::BlockType, const char *> blocks[] = {
        {kivora::BlockType::heading2, "목표"},
        {kivora::BlockType::text, "컬럼 사이로 카드를 끌어 옮기고, 카드를 눌러 바로 씁니다."},
        {kivora::BlockType::todo, "색과 그림자 정하기"},
        {kivora::BlockType::todo, "다크 모드 확인"},
        {kivora::BlockType::bullet, "카드 너비 244, 컬럼 260"},
    };
    m_tour.addBlocks(cardPage, blocks);
    // One block without text: the page has content, but nothing to read.
    provider.createBlock(*card(2, "문서 링크 모음", "📌").linkedPageId);
}

void BoardShots::shoot()
{
    KivoraApp &app = m_tour.app();
    m_tour.provider().navigateToPage(m_tour.pageOfType(kivora::PageType::board));
    settle();
    m_tour.save("board", app.grab());
    auto *body = app.findChild<BoardBody *>(QStringLiteral("boardBody"));
    // Columns 1 and 2 are used below, so at least three must be there.
    if (!body || body->columnCount() < 3)
        return;

    CardListView *cards = body->column(1)->cardList();
    const QPoint grab = cards->cardRect(1).topLeft() + QPoint(60, 14);
    const BoardColumn *target = body->column(2);
    // The mouse events all go to the list where the press happened, so the drop point, 30 pixels
    // above the bottom of the third column, is converted through global coordinates into that
    // list's own.
    const QPoint over =
        cards->mapFromGlobal(target->mapToGlobal(QPoint(120, target->height() - 30)));
    m_tour.mouse(cards, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    m_tour.mouse(cards, QEvent::MouseMove, grab + QPoint(0, 10), Qt::LeftButton);
    m_tour.mouse(cards, QEvent::MouseMove, over, Qt::LeftButton);
    settle();
    m_tour.save("board-drag", app.grab());
    // Escape goes out while the drag is still on and the release follows it. The other order would
    // drop the card in the third column, and the next look would start from a different board.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(cards, &escape);
    m_tour.mouse(cards, QEvent::MouseButtonRelease, over, Qt::NoButton);
    settle();

    // The first card of the second column: the one with a few blocks.
    m_tour.mouse(cards, QEvent::MouseButtonPress, cards->cardRect(0).center(), Qt::LeftButton);
    m_tour.mouse(cards, QEvent::MouseButtonRelease, cards->cardRect(0).center(), Qt::NoButton);
    settle(200);
    CardModal *modal = body->cardModal();
    if (!modal)
        return;
    m_tour.save("card-modal", app.grab());
    modal->header()->emojiButton()->click();
    settle(200);
    m_tour.save("card-emoji-picker", app.grab());
    // The picker lies over the card window, so it is closed first.
    for (QDialog *dialog : app.findChildren<QDialog *>(QStringLiteral("emojiPicker")))
        dialog->reject();
    settle();
    modal->reject();
    settle();
}
