#pragma once

#include "widgets/page_body.h"

// The body of a diagram page: the page header over the diagram view of the current page. The
// view reads its page's diagram once when it opens, so another page gets a view of its own.
PageBody *makeErdBody(const PageBodyContext &context, QWidget *parent);
