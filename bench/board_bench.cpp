// The board view over a large board (20 columns of 500 cards, a third of them with an emoji and
// a third with page content) and a typical one (5 columns of 20): opening the page up to its
// first painted frame, a card dropped on another column (the move, the re-sync and the frame), a
// frame while a card is dragged, and a key in a column title with its frame.
// Runs on the offscreen platform: QT_QPA_PLATFORM=offscreen kivora_board_bench

#include "gui_frame.h"
#include "live_controller.h"
#include "sample_text.h"
#include "screens/editor_screen.h"
#include "widgets/board/board_body.h"
#include "widgets/board/board_column.h"
#include "widgets/board/card_list_view.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace kivora;
using namespace kivora::bench;

// The editor screen as the window shows it beside the sidebar, over a board of `columns` ×
// `cardsPerColumn` cards whose titles mix Hangul, English and emoji.
struct GeneratedBoard : LiveController {
    EditorScreen screen{bridge, theme};
    std::string otherPage;
    std::string boardPage;
    int cardCount = 0;

    GeneratedBoard(int columns, int cardsPerColumn)
    {
        provider.initialize();
        otherPage = provider.currentPageId().value_or("");
        boardPage = provider.createPage(PageType::board).id;
        while (int(provider.getBoardColumns(boardPage).size()) < columns)
            provider.createBoardColumn(boardPage);
        Random random(15);
        for (const BlockModel &column : provider.getBoardColumns(boardPage)) {
            for (int i = 0; i < cardsPerColumn; ++i, ++cardCount) {
                const BlockModel card =
                    provider.createBoardCard(boardPage, column.id, titleText(random));
                if (i % 3 == 1)
                    provider.updateBoardCardEmoji(card.id, std::string(emoji(random)));
                if (i % 3 == 2) {
                    const std::string block = provider.createBlock(*card.linkedPageId).id;
                    provider.updateBlockText(block, mixedText(random, 20, 120));
                }
            }
        }
        screen.resize(1040, 800);
        showExposed(screen);
        open(otherPage);
    }

    void open(const std::string &pageId)
    {
        provider.navigateToPage(pageId);
        frame();
        frame(); // the re-sync's repaint
    }
    BoardBody &body() const
    {
        auto *body = screen.findChild<BoardBody *>("boardBody");
        if (!body) {
            std::fprintf(stderr, "no board is shown\n");
            std::exit(1);
        }
        return *body;
    }
    CardListView *cards(int column) const { return body().column(column)->cardList(); }
    // A point low in `column`, in the coordinates of the list of `fromColumn`.
    QPoint over(int column, int fromColumn, int dx = 0) const
    {
        const BoardColumn *target = body().column(column);
        return cards(fromColumn)
            ->mapFromGlobal(target->mapToGlobal(QPoint(20 + dx, target->height() / 2)));
    }
    void startDrag(int fromColumn)
    {
        CardListView *list = cards(fromColumn);
        const QPoint grab = list->cardRect(0).center();
        mouse(list, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        mouse(list, QEvent::MouseMove, grab + QPoint(0, 12), Qt::LeftButton);
        if (!body().dragGhost()) {
            std::fprintf(stderr, "the card did not start to drag\n");
            std::exit(1);
        }
    }
};

void openBoard(benchmark::State &state, GeneratedBoard &board)
{
    QImage image(board.screen.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        board.open(board.otherPage);
        state.ResumeTiming();
        board.provider.navigateToPage(board.boardPage);
        frame();
        board.screen.render(&image);
    }
    state.counters["cards"] = board.cardCount;
}

// The top card of one column dropped on the next, and back the next time, so every round sees
// the same board: from the release to the painted frame.
void dropCard(benchmark::State &state, GeneratedBoard &board)
{
    board.open(board.boardPage);
    int from = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int to = 1 - from;
        board.startDrag(from);
        const QPoint target = board.over(to, from);
        mouse(board.cards(from), QEvent::MouseMove, target, Qt::LeftButton);
        frame();
        state.ResumeTiming();
        mouse(board.cards(from), QEvent::MouseButtonRelease, target, Qt::NoButton);
        frame();
        frame();
        from = to;
    }
    // Every drop moved a card: the columns took turns at 501.
    state.counters["cards_in_first"] = board.cards(0)->cardCount();
}

// The pointer moving while a card is dragged, across two columns, each move with its frame.
void dragFrame(benchmark::State &state, GeneratedBoard &board)
{
    board.open(board.boardPage);
    board.startDrag(1);
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ * 13) % 400; // now and then over the next column
        mouse(board.cards(1), QEvent::MouseMove, board.over(1, 1, dx), Qt::LeftButton);
        frame();
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(board.cards(1), &escape);
    mouse(board.cards(1), QEvent::MouseButtonRelease, QPoint(), Qt::NoButton);
    frame();
}

// A card dropped on the next column, then that step undone and made again, each with its frame:
// per step.
void undoCardMove(benchmark::State &state, GeneratedBoard &board)
{
    board.open(board.boardPage);
    board.startDrag(0);
    const QPoint target = board.over(1, 0);
    mouse(board.cards(0), QEvent::MouseMove, target, Qt::LeftButton);
    mouse(board.cards(0), QEvent::MouseButtonRelease, target, Qt::NoButton);
    frame();
    undoAndRedo(state, board.bridge);
}

// A character typed into a column's title and the Backspace that takes it away, each with its
// frame: per key.
void typeColumnTitle(benchmark::State &state, GeneratedBoard &board)
{
    board.open(board.boardPage);
    QLineEdit *title = board.body().column(2)->titleField();
    title->setFocus();
    title->end(false);
    typeAndErase(state, title);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::vector<std::unique_ptr<GeneratedBoard>> boards;
    for (const auto &[columns, cards] : {std::pair{5, 20}, std::pair{20, 500}}) {
        GeneratedBoard &board =
            *boards.emplace_back(std::make_unique<GeneratedBoard>(columns, cards));
        const std::string size = std::to_string(columns) + "x" + std::to_string(cards);
        benchmark::RegisterBenchmark(("BM_OpenBoard/" + size).c_str(),
                                     [&board](benchmark::State &state) { openBoard(state, board); })
            ->Unit(benchmark::kMillisecond);
        if (columns < 20)
            continue;
        benchmark::RegisterBenchmark(("BM_DropCard/" + size).c_str(), [&board](
                                                                          benchmark::State &state) {
            dropCard(state, board);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DragFrame/" + size).c_str(),
                                     [&board](benchmark::State &state) { dragFrame(state, board); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_UndoCardMove/" + size).c_str(),
            [&board](benchmark::State &state) { undoCardMove(state, board); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_TypeColumnTitle/" + size).c_str(),
            [&board](benchmark::State &state) { typeColumnTitle(state, board); })
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    boards.clear(); // before the application goes
    return 0;
}
