// The note editor over pages of 1,000 and 10,000 blocks: opening the page up to its first
// painted screenful, typing a character, Enter (a new block with the caret in it), a block
// changed from outside the list, and a jump to a far part of the page (the rows there made and
// painted). Then pages with one very long text, a block or the title, of 1, 20 and 50 MB without
// a space (the worst case for line breaking): opening them and typing in them.
// Runs on the offscreen platform: QT_QPA_PLATFORM=offscreen kivora_editor_bench

#include "gui_frame.h"
#include "live_controller.h"
#include "sample_text.h"
#include "screens/editor_screen.h"
#include "widgets/blocks/block_text_field.h"
#include "widgets/editor/block_editor_widget.h"
#include "widgets/editor/block_item.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

// The editor screen as the window shows it beside the sidebar, over the default workspace.
struct NoteScreen : LiveController {
    EditorScreen screen{bridge, theme};
    std::string shortPage;

    NoteScreen()
    {
        provider.initialize();
        shortPage = provider.currentPageId().value_or("");
        screen.resize(1040, 800);
        screen.show();
    }
    void open(const std::string &pageId)
    {
        provider.navigateToPage(pageId);
        frame();
    }
    BlockEditorWidget *editor() const
    {
        return screen.findChild<BlockEditorWidget *>("blockEditor");
    }
    void paint(QImage &image) { screen.render(&image); }
};

// Opens `page` after `other` and paints it, per round.
void openAndPaint(benchmark::State &state, NoteScreen &note, const std::string &other,
                  const std::string &page)
{
    QImage image(note.screen.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        note.open(other);
        state.ResumeTiming();
        note.open(page);
        note.paint(image);
    }
}

// A note page of `blocks` blocks of every kind with texts of mixed length, Hangul and English.
struct LongNote : NoteScreen {
    std::string longPage;

    explicit LongNote(int blocks)
    {
        longPage = provider.createPage(PageType::note).id;
        static const std::array kinds{BlockType::text,     BlockType::text,    BlockType::text,
                                      BlockType::heading2, BlockType::todo,    BlockType::bullet,
                                      BlockType::numbered, BlockType::quote,   BlockType::code,
                                      BlockType::callout,  BlockType::divider, BlockType::heading3};
        static const std::array<const char *, 5> sentences{
            "회의에서 정한 일정과 담당자를 정리합니다.",
            "Sprint review notes and the follow-ups we agreed on.",
            "데이터베이스 설계 초안과 검토 의견 모음 — 다음 주까지 반영", "짧은 메모",
            "The quick brown fox jumps over the lazy dog, 그리고 다람쥐가 도토리를 모읍니다."};
        Random random(42);
        for (int i = 0; i < blocks; ++i) {
            const std::string id = provider.createBlock(longPage).id;
            provider.convertBlockType(id, random.pick(kinds));
            std::string text = random.pick(sentences);
            for (int more = int(random.below(4)); more > 0; --more)
                text += std::string(" ") + random.pick(sentences);
            provider.updateBlockText(id, text);
        }
        frame();
    }

    // The first block shown at the top whose Enter makes a new block (not code, not divider).
    int firstTextRow() const
    {
        for (int i = 0; i < editor()->blockCount(); ++i)
            if (BlockItem *item = editor()->itemAt(i);
                item && item->type() != BlockType::code && item->type() != BlockType::divider)
                return i;
        std::fprintf(stderr, "no block with text among the rows shown\n");
        std::exit(1);
    }
    QScrollBar *scrollBar() const
    {
        return screen.findChild<QScrollArea *>("noteLayout")->verticalScrollBar();
    }
};

void openPage(benchmark::State &state, LongNote &note)
{
    openAndPaint(state, note, note.shortPage, note.longPage);
    state.counters["blocks"] = note.editor()->blockCount();
    state.counters["rows_made"] = note.editor()->madeRowCount();
}

void typeCharacter(benchmark::State &state, LongNote &note)
{
    note.open(note.longPage);
    BlockEditorWidget *editor = note.editor();
    const int row = note.firstTextRow();
    editor->focusBlock(editor->blockIdAt(row));
    typeAndErase(state, editor->itemAt(row)->field());
}

// Two pages of twenty short blocks, one whose second block, the other whose title, is `bytes`
// letters without a space; with 0, an ordinary page to compare with.
struct LongText : NoteScreen {
    std::string blockPage;
    std::string titlePage;

    explicit LongText(std::size_t bytes)
    {
        const std::string text = bytes > 0 ? std::string(bytes, 'k') : std::string("짧은 글");
        for (std::string *page : {&blockPage, &titlePage}) {
            *page = provider.createPage(PageType::note).id;
            for (int i = 0; i < 20; ++i)
                provider.updateBlockText(provider.createBlock(*page).id,
                                         i == 1 && page == &blockPage ? text : "짧은 블록");
        }
        provider.updatePageTitle(titlePage, text);
        frame();
    }
};

void enterKey(benchmark::State &state, LongNote &note)
{
    note.open(note.longPage);
    BlockEditorWidget *editor = note.editor();
    const int row = note.firstTextRow();
    const std::string block = editor->blockIdAt(row);
    for (auto _ : state) {
        editor->focusBlock(block);
        press(editor->itemAt(row)->field(), Qt::Key_Return);
        frame();
        state.PauseTiming();
        // The new empty block goes again, so every round sees the same page.
        press(editor->itemAt(row + 1)->field(), Qt::Key_Backspace);
        frame();
        state.ResumeTiming();
    }
}

// A block changed from outside the list (a to-do ticked): the notification and the re-sync it
// causes, which reads that one block whatever the page's length.
void blockChange(benchmark::State &state, LongNote &note)
{
    note.open(note.longPage);
    const std::string block = note.editor()->blockIdAt(note.firstTextRow());
    for (auto _ : state) {
        note.provider.toggleTodo(block);
        QCoreApplication::sendPostedEvents(&note.bridge, QEvent::MetaCall);
    }
    frame(); // the repaint it asked for, outside the timing
}

// A block in the middle of the page deleted, then that step undone and made again, each with its
// frame: per step.
void undoDeletion(benchmark::State &state, LongNote &note)
{
    note.open(note.longPage);
    BlockEditorWidget *editor = note.editor();
    note.provider.deleteBlock(editor->blockIdAt(editor->blockCount() / 2));
    frame();
    undoAndRedo(state, note.bridge);
}

// A jump to a part of the page not shown before: its rows made, placed and painted.
void jumpFar(benchmark::State &state, LongNote &note)
{
    note.open(note.longPage);
    QImage image(note.screen.size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = note.scrollBar();
    Random random(7);
    for (auto _ : state) {
        bar->setValue(int(random.below(std::size_t(bar->maximum()) + 1)));
        frame();
        note.paint(image);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::vector<std::unique_ptr<LongNote>> notes;
    std::vector<std::unique_ptr<LongText>> longTexts;
    for (int blocks : {1000, 10000}) {
        LongNote &note = *notes.emplace_back(std::make_unique<LongNote>(blocks));
        const std::string size = std::to_string(blocks);
        benchmark::RegisterBenchmark(("BM_OpenNotePage/" + size).c_str(),
                                     [&note](benchmark::State &state) { openPage(state, note); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_TypeCharacter/" + size).c_str(),
            [&note](benchmark::State &state) { typeCharacter(state, note); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_EnterNewBlock/" + size).c_str(),
                                     [&note](benchmark::State &state) { enterKey(state, note); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BlockChangeResync/" + size).c_str(),
                                     [&note](benchmark::State &state) { blockChange(state, note); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            ("BM_UndoBlockDeletion/" + size).c_str(),
            [&note](benchmark::State &state) { undoDeletion(state, note); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_JumpFar/" + size).c_str(), [&note](
                                                                         benchmark::State &state) {
            jumpFar(state, note);
        })->Unit(benchmark::kMillisecond);
    }
    for (std::size_t megabytes : {0, 1, 20, 50}) {
        LongText &note = *longTexts.emplace_back(std::make_unique<LongText>(megabytes << 20));
        const std::string size = std::to_string(megabytes) + "MB";
        benchmark::RegisterBenchmark(("BM_OpenPageWithLongBlock/" + size).c_str(),
                                     [&note](benchmark::State &state) {
                                         openAndPaint(state, note, note.shortPage, note.blockPage);
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_OpenPageWithLongTitle/" + size).c_str(),
                                     [&note](benchmark::State &state) {
                                         openAndPaint(state, note, note.shortPage, note.titlePage);
                                     })
            ->Unit(benchmark::kMillisecond);
        if (megabytes == 0)
            continue;
        benchmark::RegisterBenchmark(("BM_TypeInLongBlock/" + size).c_str(),
                                     [&note](benchmark::State &state) {
                                         note.open(note.blockPage);
                                         BlockEditorWidget *editor = note.editor();
                                         editor->focusBlock(editor->blockIdAt(1));
                                         typeAndErase(state, editor->itemAt(1)->field());
                                     })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            ("BM_ClickIntoLongTitle/" + size).c_str(),
            [&note](benchmark::State &state) {
                note.open(note.titlePage);
                auto *title = note.screen.findChild<QTextEdit *>("pageTitleField");
                BlockEditorWidget *editor = note.editor();
                for (auto _ : state) {
                    state.PauseTiming();
                    editor->focusBlock(editor->blockIdAt(0));
                    frame();
                    state.ResumeTiming();
                    const QPoint at(40, 20);
                    mouse(title->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
                    mouse(title->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
                    frame();
                }
            })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_TypeInLongTitle/" + size).c_str(),
            [&note](benchmark::State &state) {
                note.open(note.titlePage);
                typeAndErase(state, note.screen.findChild<QWidget *>("pageTitleField"));
            })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    notes.clear(); // before the application goes
    return 0;
}
