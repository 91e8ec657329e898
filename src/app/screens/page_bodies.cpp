#include "screens/page_bodies.h"

#include "models/page_model.h"
#include "widgets/board/board_body.h"
#include "widgets/design/design_body.h"
#include "widgets/erd/erd_body.h"
#include "widgets/note_body.h"

#include <array>

namespace {

PageBody *makeBoardBody(const PageBodyContext &context, QWidget *parent)
{
    return new BoardBody(context, parent);
}

// One entry per page kind, in the order of kivora::PageType.
using PageBodyMaker = PageBody *(*)(const PageBodyContext &, QWidget *);
constexpr std::array<PageBodyMaker, 4> pageBodyMakers{
    makeNoteBody,   // note
    makeBoardBody,  // board
    makeErdBody,    // erd
    makeDesignBody, // design
};

} // namespace

PageBody *makePageBody(kivora::PageType type, const PageBodyContext &context, QWidget *parent)
{
    return pageBodyMakers.at(std::size_t(type))(context, parent);
}
