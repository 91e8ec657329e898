#pragma once

#include "widgets/page_body.h"

// The body of a design page: the drawing of the current page, without the page header (a
// design page shows neither its icon nor a title field). The drawing reads its page's document
// once when it opens, so another page gets a drawing of its own.
PageBody *makeDesignBody(const PageBodyContext &context, QWidget *parent);
