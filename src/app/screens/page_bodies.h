#pragma once

#include "widgets/page_body.h"

namespace kivora {
enum class PageType;
} // namespace kivora

// The body for pages of `type`; every kind has one.
PageBody *makePageBody(kivora::PageType type, const PageBodyContext &context, QWidget *parent);
