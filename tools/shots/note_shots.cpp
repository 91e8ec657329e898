/*
 * Makes two notes, one with blocks of many kinds and one with a very long title, and photographs
 * both, with the slash menu opened over the first in between. make() keeps the two page ids that
 * shoot() navigates to, so it has to run first. shoot() types into the first note's last block to
 * bring up the menu and clears that block afterwards, so each look starts from the same note.
 */
#include "families.h"
#include "tour.h"

#include "widgets/blocks/block_text_field.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"
#include "widgets/editor/slash_menu_widget.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>

void NoteShots::make()
{
    kivora::WorkspaceProvider &provider = m_tour.provider();
    m_page = provider.createPage(kivora::PageType::note).id;
    provider.updatePageTitle(m_page, "블록 모음");
    provider.updatePageIcon(m_page, "🧱");
    // The order matters: index 3 must be a to-do for the toggle below, and the last block must be
    // an empty text for shoot() to type the slash into.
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
    m_tour.addBlocks(m_page, blocks);
    // Counting from zero, entry 3 is the first of the two to-dos, so the picture has one done and
    // one open.
    provider.toggleTodo(provider.store().pages.find(m_page)->blockIds[3]);

    // A title longer than a line, under the note: the field wraps it and the breadcrumb shows
    // its beginning.
    m_longTitlePage = provider.createPage(kivora::PageType::note, m_page).id;
    provider.updatePageTitle(m_longTitlePage,
                             "2026년 하반기 제품 로드맵 검토 회의록과 팀별 후속 조치, "
                             "일정 조율 및 다음 분기 우선순위 정리");
    const std::string first = provider.createBlock(m_longTitlePage).id;
    provider.updateBlockText(first, "제목이 길면 여러 줄로 나뉘어 처음부터 보입니다.");
    provider.createBlock(m_longTitlePage);
}

// The note with every kind of block, the slash menu over it (all kinds, then filtered), and the
// page with the long title.
void NoteShots::shoot()
{
    KivoraApp &app = m_tour.app();
    m_tour.provider().navigateToPage(m_page);
    settle();
    m_tour.save("page-note", app.grab());

    if (auto *editor = app.findChild<BlockEditorWidget *>(QStringLiteral("blockEditor"))) {
        // The last index is the block count less one, so this relies on the note having at least
        // one block.
        const int last = editor->blockCount() - 1;
        editor->focusBlock(editor->blockIdAt(last));
        BlockTextField *field = editor->itemAt(last)->field();
        m_tour.type(field, QStringLiteral("/"));
        settle();
        settle();
        m_tour.save("slash-menu", app.grab());
        if (SlashMenuWidget *menu = editor->slashMenu()) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("목록"));
            // The filter goes to the menu's own input field, not to the block, which still holds
            // just the slash.
            QCoreApplication::sendEvent(menu->findChild<QLineEdit *>(), &commit);
            settle();
            m_tour.save("slash-menu-filtered", app.grab());
        }
        // Back to an empty block.
        field = editor->itemAt(last)->field();
        // The field was asked for again, so this does not rely on the old pointer outliving the
        // menu. If the slash stayed, the next look would type a second one after it.
        field->clear();
        settle();
    }

    m_tour.provider().navigateToPage(m_longTitlePage);
    settle();
    m_tour.save("page-long-title", app.grab());
}
