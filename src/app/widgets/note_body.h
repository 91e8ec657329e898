#pragma once

#include "widgets/page_body.h"

// The body of a note page: the page header and the page's blocks in one scrolling column, with
// the space under the blocks that adds one.
PageBody *makeNoteBody(const PageBodyContext &context, QWidget *parent);
